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
    LIBS pellar_ui)

pellar_add_test(date_time_test NATIVE
    SOURCES date_time_test.cpp
    LIBS pellar_text)

pellar_add_test(grid_layout_test NATIVE
    SOURCES grid_layout_test.cpp
    LIBS pellar_text)

pellar_add_test(file_filter_test NATIVE
    SOURCES file_filter_test.cpp
    LIBS pellar_text)

# The controls of the options dialog and the task editor, driven with real input.
pellar_add_test(combo_box_test SERIAL
    SOURCES combo_box_test.cpp
    LIBS pellar_ui)
pellar_add_test(track_bar_test SERIAL
    SOURCES track_bar_test.cpp
    LIBS pellar_ui)
pellar_add_test(up_down_test SERIAL
    SOURCES up_down_test.cpp
    LIBS pellar_ui)
pellar_add_test(page_control_test SERIAL
    SOURCES page_control_test.cpp
    LIBS pellar_ui)
pellar_add_test(string_grid_test SERIAL
    SOURCES string_grid_test.cpp
    LIBS pellar_ui)
# Every control family above on one form; the wrapper leaves option_controls.png in the tests'
# working folder to be looked at.
pellar_add_test(option_controls_test SERIAL
    SOURCES option_controls_test.cpp
    LIBS pellar_ui
    WRAP ${CMAKE_CURRENT_SOURCE_DIR}/screenshot.sh)
pellar_add_test(message_dialog_test SERIAL
    SOURCES message_dialog_test.cpp
    LIBS pellar_ui)
pellar_add_test(open_dialog_test SERIAL
    SOURCES open_dialog_test.cpp
    LIBS pellar_ui)
