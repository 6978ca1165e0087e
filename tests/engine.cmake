pellar_add_test(request_codec_test NATIVE
    SOURCES request_codec_test.cpp
    LIBS pellar_text)

foreach(unit schedule log_text task_command reply_table update_query uninstall_script stored_hosts intervals
        keep_alive)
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

# The stand-in IP helper library, in a folder of its own: the tests that use it hand that folder to
# the engine's load of the system library (ui::SetSystemLibraryFolderForTests), and nothing else
# finds it. A helper program lists the addresses as the engine reads them, for the test that
# plants the stand-in beside a program.
set(PELLAR_STUB_FOLDER ${CMAKE_CURRENT_BINARY_DIR}/stubnet)
add_library(stub_iphlpapi SHARED helpers/stub_iphlpapi.cpp)
set_target_properties(stub_iphlpapi PROPERTIES OUTPUT_NAME iphlpapi PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${PELLAR_STUB_FOLDER})
target_link_options(stub_iphlpapi PRIVATE -Wl,--kill-at)
add_executable(adapter_list helpers/adapter_list.cpp)
target_link_libraries(adapter_list PRIVATE pellar_engine)
# Wine loads its own library in place of any file named like one of its libraries. This names the
# two test files that must load as what they are, by their full paths (nothing else is affected):
# the stand-in, and the copy that a test plants beside a program, as Windows would load it there.
set(PELLAR_PLANTED_IPHLPAPI ${CMAKE_CURRENT_BINARY_DIR}/planted_iphlpapi/iphlpapi)
set(PELLAR_STUB_OVERRIDES "Z:${PELLAR_STUB_FOLDER}/iphlpapi,Z:${PELLAR_PLANTED_IPHLPAPI}=n")
string(REPLACE "/" "\\" PELLAR_STUB_OVERRIDES "${PELLAR_STUB_OVERRIDES}")
set(PELLAR_STUB_ENV ${CMAKE_COMMAND} -E env "WINEDLLOVERRIDES=${PELLAR_STUB_OVERRIDES}")

pellar_add_test(adapters_test
    SOURCES adapters_test.cpp
    LIBS pellar_engine
    WRAP ${PELLAR_STUB_ENV})
add_dependencies(adapters_test stub_iphlpapi adapter_list)

pellar_add_test(engine_log_test
    SOURCES engine_log_test.cpp
    LIBS pellar_engine)

add_executable(recorder WIN32 helpers/recorder.cpp)

pellar_add_test(tasks_test
    SOURCES tasks_test.cpp
    LIBS pellar_engine)
add_dependencies(tasks_test recorder)

pellar_add_test(update_engine_test
    SOURCES update_engine_test.cpp
    LIBS pellar_engine
    WRAP ${PELLAR_STUB_ENV})
add_dependencies(update_engine_test stub_iphlpapi)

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
    WRAP ${CMAKE_SOURCE_DIR}/tools/with_update_server.sh -- ${CMAKE_SOURCE_DIR}/tools/with_tinyproxy.sh ${PELLAR_STUB_ENV})
add_dependencies(engine_updates_test stub_iphlpapi recorder test_service)
