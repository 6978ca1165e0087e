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
