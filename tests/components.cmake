pellar_add_test(markup_text_test NATIVE
    SOURCES markup_text_test.cpp
    LIBS pellar_text)
