# The window program: its Windows-free rules natively, the main window in this process against the
# stand-in update server and stand-in adapters, and the real Pellar20.exe driven from outside.
pellar_add_test(host_rows_test NATIVE
    SOURCES host_rows_test.cpp
    LIBS pellar_text)

if(PELLAR_NATIVE)
    return()
endif()

pellar_add_test(main_window_test SERIAL
    SOURCES main_window_test.cpp $<TARGET_OBJECTS:pellar_client_pictures>
    LIBS pellar_window
    TIMEOUT 600
    LOCKS port8245
    WRAP ${CMAKE_SOURCE_DIR}/tools/with_update_server.sh -- ${PELLAR_STUB_ENV})
add_dependencies(main_window_test stub_iphlpapi url_recorder)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME main_window_e2e_test
         COMMAND ${CMAKE_SOURCE_DIR}/tools/with_update_server.sh --
                 ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/main_window_e2e_test.py
                 ${CMAKE_BINARY_DIR} $<TARGET_FILE:Pellar20> ${CMAKE_CURRENT_BINARY_DIR}
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(main_window_e2e_test PROPERTIES TIMEOUT 1200 RESOURCE_LOCK "wineprefix;port8245")
