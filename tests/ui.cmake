pellar_add_test(registry_test
    SOURCES registry_test.cpp
    LIBS pellar_ui)

pellar_add_test(timer_test
    SOURCES timer_test.cpp
    LIBS pellar_ui)

pellar_add_test(color_test NATIVE
    SOURCES color_test.cpp
    LIBS pellar_text)

pellar_add_test(control_test SERIAL
    SOURCES control_test.cpp
    LIBS pellar_ui
    WRAP ${CMAKE_CURRENT_SOURCE_DIR}/desktop_run.sh)

pellar_add_test(date_time_test NATIVE
    SOURCES date_time_test.cpp
    LIBS pellar_text)

# Forms and their controls, driven as a user would inside a Wine desktop of their own.
pellar_add_test(form_test SERIAL
    SOURCES form_test.cpp
    LIBS pellar_ui
    WRAP ${CMAKE_CURRENT_SOURCE_DIR}/desktop_run.sh)
pellar_add_test(application_end_test SERIAL
    SOURCES application_end_test.cpp
    LIBS pellar_ui
    WRAP ${CMAKE_CURRENT_SOURCE_DIR}/desktop_run.sh)
pellar_add_test(label_test SERIAL
    SOURCES label_test.cpp
    LIBS pellar_ui
    WRAP ${CMAKE_CURRENT_SOURCE_DIR}/desktop_run.sh)
pellar_add_test(button_test SERIAL
    SOURCES button_test.cpp
    LIBS pellar_ui
    WRAP ${CMAKE_CURRENT_SOURCE_DIR}/desktop_run.sh)
pellar_add_test(edit_test SERIAL
    SOURCES edit_test.cpp
    LIBS pellar_ui
    WRAP ${CMAKE_CURRENT_SOURCE_DIR}/desktop_run.sh)
pellar_add_test(panel_test SERIAL
    SOURCES panel_test.cpp
    LIBS pellar_ui
    WRAP ${CMAKE_CURRENT_SOURCE_DIR}/desktop_run.sh)
pellar_add_test(clipboard_test SERIAL
    SOURCES clipboard_test.cpp
    LIBS pellar_ui)
