# The stand-in update server itself (a Python program on 127.0.0.1; free ports only). It needs no
# Windows build, so it runs once, in the native build.
if(PELLAR_NATIVE)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_test(NAME update_server_test
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/update_server_test.py)
    set_tests_properties(update_server_test PROPERTIES TIMEOUT 120)
endif()

pellar_add_test(stored_hosts_test NATIVE
    SOURCES stored_hosts_test.cpp
    LIBS pellar_text)

# The service framework under Wine's service manager; the probe is the service it installs.
if(NOT PELLAR_NATIVE)
    add_executable(service_probe helpers/service_probe.cpp)
    target_link_libraries(service_probe PRIVATE pellar_ui)
endif()
pellar_add_test(service_application_test SERIAL
    SOURCES service_application_test.cpp
    LIBS pellar_ui advapi32)
if(NOT PELLAR_NATIVE)
    add_dependencies(service_application_test service_probe)
endif()

pellar_add_test(service_text_test NATIVE
    SOURCES service_text_test.cpp
    LIBS pellar_text)
