pellar_add_test(request_codec_test NATIVE
    SOURCES request_codec_test.cpp
    LIBS pellar_text)

foreach(unit schedule log_text task_command reply_table update_query uninstall_script)
    pellar_add_test(${unit}_test NATIVE
        SOURCES ${unit}_test.cpp
        LIBS pellar_text)
endforeach()

pellar_add_test(settings_test SERIAL
    SOURCES settings_test.cpp
    LIBS pellar_engine)

if(PELLAR_NATIVE)
    return()
endif()

# Helper programs that the engine's tests start: built beside the tests.
add_executable(test_service helpers/test_service.cpp)
target_link_libraries(test_service PRIVATE advapi32)

pellar_add_test(service_control_test SERIAL
    SOURCES service_control_test.cpp
    LIBS pellar_engine)
add_dependencies(service_control_test test_service)

pellar_add_test(shell_operations_test SERIAL
    SOURCES shell_operations_test.cpp
    LIBS pellar_engine)

# The stand-in IP helper library and the tests that load it. They run from a folder of their own
# so that no other test finds the stand-in beside itself.
set(PELLAR_STUB_FOLDER ${CMAKE_CURRENT_BINARY_DIR}/stubnet)
add_library(stub_iphlpapi SHARED helpers/stub_iphlpapi.cpp)
set_target_properties(stub_iphlpapi PROPERTIES OUTPUT_NAME iphlpapi PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${PELLAR_STUB_FOLDER})
target_link_options(stub_iphlpapi PRIVATE -Wl,--kill-at)

# pellar_add_stub_test(<name> ...): a pellar_add_test whose program loads the stand-in library.
function(pellar_add_stub_test name)
    pellar_add_test(${name} ${ARGN} WRAP ${CMAKE_COMMAND} -E env WINEDLLOVERRIDES=iphlpapi=n)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PELLAR_STUB_FOLDER})
    add_dependencies(${name} stub_iphlpapi)
endfunction()

pellar_add_stub_test(adapters_test
    SOURCES adapters_test.cpp
    LIBS pellar_engine)

pellar_add_test(engine_log_test
    SOURCES engine_log_test.cpp
    LIBS pellar_engine)

add_executable(recorder helpers/recorder.cpp)

pellar_add_test(tasks_test
    SOURCES tasks_test.cpp
    LIBS pellar_engine)
add_dependencies(tasks_test recorder)

pellar_add_stub_test(update_engine_test
    SOURCES update_engine_test.cpp
    LIBS pellar_engine)

# A window of class "TPellar" that records the messages the program's lives send it.
if(NOT TARGET program_window_stub)
    add_executable(program_window_stub helpers/program_window_stub.cpp)
endif()

pellar_add_test(program_entry_test SERIAL
    SOURCES program_entry_test.cpp
    LIBS pellar_engine)
add_dependencies(program_entry_test Pellar20 program_window_stub)

pellar_add_test(uninstall_test SERIAL
    SOURCES uninstall_test.cpp
    LIBS pellar_engine
    TIMEOUT 600)
add_dependencies(uninstall_test Pellar20 program_window_stub test_service)

# The engine against the stand-in update server on 127.0.0.1:8245, with the stand-in adapters and
# a real tinyproxy (which asks for Basic authentication) on loopback.
pellar_add_test(engine_updates_test SERIAL
    SOURCES engine_updates_test.cpp
    LIBS pellar_engine
    LOCKS port8245
    WRAP ${CMAKE_SOURCE_DIR}/tools/with_update_server.sh -- ${CMAKE_SOURCE_DIR}/tools/with_tinyproxy.sh
         ${CMAKE_COMMAND} -E env WINEDLLOVERRIDES=iphlpapi=n)
set_target_properties(engine_updates_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PELLAR_STUB_FOLDER})
add_dependencies(engine_updates_test stub_iphlpapi recorder test_service)
