# The window program's dialogs, driven on real windows with the engine on a test key and the
# stand-in adapters. The wrapper takes the screenshots the tests ask for (options_*.png and
# task_editor.png in build/win/tests), to be looked at.
if(PELLAR_NATIVE)
    return()
endif()

pellar_add_test(options_form_test SERIAL
    SOURCES options_form_test.cpp
    LIBS pellar_client
    WRAP ${PELLAR_STUB_ENV} ${CMAKE_CURRENT_SOURCE_DIR}/screenshots.sh)
add_dependencies(options_form_test stub_iphlpapi)

pellar_add_test(task_editor_form_test SERIAL
    SOURCES task_editor_form_test.cpp
    LIBS pellar_client
    WRAP ${PELLAR_STUB_ENV} ${CMAKE_CURRENT_SOURCE_DIR}/screenshots.sh)
add_dependencies(task_editor_form_test stub_iphlpapi recorder)

# The Options button against Wine's service manager (a small test service stands in for the
# program's own) and the stand-in update server on 127.0.0.1:8245, whose port other build folders
# may hold for a while (the wrapper waits for it).
pellar_add_test(options_apply_test SERIAL
    SOURCES options_apply_test.cpp
    LIBS pellar_client
    TIMEOUT 1800
    LOCKS port8245
    WRAP ${CMAKE_SOURCE_DIR}/tools/with_update_server.sh -- ${PELLAR_STUB_ENV})
add_dependencies(options_apply_test stub_iphlpapi test_service)
