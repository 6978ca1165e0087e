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

# The window driver for end-to-end tests of the programs' windows, tested on a gallery of the
# forms' controls, whose screenshots the test leaves in the build's tests folder.
if(NOT PELLAR_NATIVE)
    add_executable(window_driver helpers/window_driver.cpp)
    target_link_libraries(window_driver PRIVATE user32)
    add_executable(form_gallery WIN32 helpers/form_gallery.cpp)
    target_link_libraries(form_gallery PRIVATE pellar_ui)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_test(NAME window_driver_test
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/window_driver_test.py
                     ${CMAKE_BINARY_DIR} $<TARGET_FILE:form_gallery>
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(window_driver_test PROPERTIES TIMEOUT 300 RESOURCE_LOCK wineprefix)
endif()
