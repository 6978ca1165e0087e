pellar_add_test(registry_test
    SOURCES registry_test.cpp
    LIBS pellar_ui)

pellar_add_test(timer_test
    SOURCES timer_test.cpp
    LIBS pellar_ui)

pellar_add_test(color_test NATIVE
    SOURCES color_test.cpp
    LIBS pellar_text)

pellar_add_test(date_time_test NATIVE
    SOURCES date_time_test.cpp
    LIBS pellar_text)

# Controls and forms, driven as a user would inside a Wine desktop of their own.
foreach(unit control form application_end label button edit panel)
    pellar_add_test(${unit}_test SERIAL
        SOURCES ${unit}_test.cpp
        LIBS pellar_ui
        WRAP ${CMAKE_CURRENT_SOURCE_DIR}/desktop_run.sh)
endforeach()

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
