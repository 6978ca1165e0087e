pellar_add_test(markup_text_test NATIVE
    SOURCES markup_text_test.cpp
    LIBS pellar_text)

# Icon list, URL launcher, splitter and tray icon.
pellar_add_test(icon_file_test NATIVE
    SOURCES icon_file_test.cpp
    LIBS pellar_text)
pellar_add_test(icon_list_stream_test NATIVE
    SOURCES icon_list_stream_test.cpp
    LIBS pellar_text)
pellar_add_test(url_launcher_command_test NATIVE
    SOURCES url_launcher_command_test.cpp
    LIBS pellar_text)
pellar_add_test(splitter_drag_test NATIVE
    SOURCES splitter_drag_test.cpp
    LIBS pellar_text)
