# The stand-in update server itself (a Python program on 127.0.0.1; free ports only). It needs no
# Windows build, so it runs once, in the native build.
if(PELLAR_NATIVE)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_test(NAME update_server_test
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/update_server_test.py)
    set_tests_properties(update_server_test PROPERTIES TIMEOUT 120)
endif()

# The service framework under Wine's service manager; the probe is the service it installs.
if(NOT PELLAR_NATIVE)
    add_executable(service_probe helpers/service_probe.cpp)
    target_link_libraries(service_probe PRIVATE pellar_ui)
    # The running window program as the service and the other lives see it.
    if(NOT TARGET program_window_stub)
        add_executable(program_window_stub helpers/program_window_stub.cpp)
    endif()
    # Installs, starts, stops and removes the client's service and stores a password, for the
    # end-to-end tests and the demonstration.
    add_executable(service_tool helpers/service_tool.cpp)
    target_link_libraries(service_tool PRIVATE pellar_engine)
endif()
pellar_add_test(service_application_test SERIAL
    SOURCES service_application_test.cpp
    LIBS pellar_ui advapi32)
if(NOT PELLAR_NATIVE)
    add_dependencies(service_application_test service_probe)
endif()

# The service object in this process against the stand-in server on 127.0.0.1:8245 and the
# stand-in adapters.
if(NOT PELLAR_NATIVE)
    pellar_add_test(pellar_service_test SERIAL
        SOURCES pellar_service_test.cpp
        LIBS pellar_service
        LOCKS port8245
        WRAP ${CMAKE_SOURCE_DIR}/tools/with_update_server.sh -- ${PELLAR_STUB_ENV})
    add_dependencies(pellar_service_test stub_iphlpapi program_window_stub)
endif()

# The real Pellar20.exe as a service under Wine's service manager, against the stand-in server.
if(NOT PELLAR_NATIVE)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_test(NAME service_e2e_test
             COMMAND ${CMAKE_SOURCE_DIR}/tools/with_update_server.sh --
                     ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/service_e2e_test.py
                     ${CMAKE_BINARY_DIR} $<TARGET_FILE:Pellar20> ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(service_e2e_test PROPERTIES TIMEOUT 600 RESOURCE_LOCK "wineprefix;port8245")
endif()
