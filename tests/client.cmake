# The window program: its Windows-free rules natively; the small dialogs (account, unlock, about,
# splash, news), driven as a user does inside a Wine desktop, each leaving its screenshot
# (user.png, password.png, about.png, splash.png, news.png) in the build's tests folder; the
# Options dialog and the task editor on real windows with the engine on a test key and the
# stand-in adapters (options_*.png, task_editor.png); the main window in this process against the
# stand-in update server and stand-in adapters; and the real Pellar20.exe driven from outside
# (main_window_*.png).
pellar_add_test(host_rows_test NATIVE
    SOURCES host_rows_test.cpp
    LIBS pellar_text)

if(PELLAR_NATIVE)
    return()
endif()

foreach(dialog user password about splash)
    pellar_add_test(${dialog}_form_test SERIAL
        SOURCES ${dialog}_form_test.cpp $<TARGET_OBJECTS:pellar_client_pictures>
        LIBS pellar_dialogs
        WRAP ${CMAKE_CURRENT_SOURCE_DIR}/screenshots.sh)
    set_tests_properties(${dialog}_form_test PROPERTIES ENVIRONMENT PELLAR_DESKTOP=1)
endforeach()
# The links open their pages in a recorder that stands in for the browser.
add_dependencies(user_form_test url_recorder)
add_dependencies(about_form_test url_recorder)

# The news page comes from the stand-in update server; the second run has no browser control at
# all, so the window cannot even make it (and asks no server for anything). The first waits its
# turn for the machine's one update port.
pellar_add_test(news_form_test SERIAL TIMEOUT 900
    SOURCES news_form_test.cpp
    LIBS pellar_dialogs
    LOCKS port8245
    WRAP ${CMAKE_SOURCE_DIR}/tools/with_update_server.sh ${CMAKE_CURRENT_SOURCE_DIR}/screenshots.sh)
set_tests_properties(news_form_test PROPERTIES ENVIRONMENT PELLAR_DESKTOP=1)
add_test(NAME news_form_without_browser_test
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/desktop_run.sh ${PELLAR_WINE_RUN} $<TARGET_FILE:news_form_test>
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
set_tests_properties(news_form_without_browser_test PROPERTIES
    ENVIRONMENT "WINEDLLOVERRIDES=ieframe=" RESOURCE_LOCK wineprefix TIMEOUT 300)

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
