#pragma once
// Text routines shared by the installer's widgets: cutting a list at its separators, and
// shortening a text with "..." until it fits a width. Windows-free: the width of a text comes
// from the caller, so a canvas or a test can measure it.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// How wide a text is when drawn, in pixels.
using TextWidthOf = std::function<int(std::string_view text)>;

// The item that starts at `pos` (1-based) and runs up to the next character of `delimiters` or
// the end of the text. `pos` moves past the item and its one delimiter; repeated calls until
// `pos` passes the text's length give every item, the empty ones between adjacent delimiters too.
std::string NextDelimitedItem(std::string_view text, std::size_t& pos, std::string_view delimiters);

// The text as it is when it fits `maxWidth`; otherwise its first length - 2 characters and
// "...", then one character fewer at each step until it fits. Even "..." alone may not fit.
std::string ShortenText(const std::string& text, int maxWidth, const TextWidthOf& widthOf);

// A button caption prepared for a width: at most 255 characters; unless it may wrap, each of its
// lines is shortened to the width and trailing blanks and line breaks are dropped.
std::string FitCaption(std::string caption, int maxWidth, bool wordWrap, const TextWidthOf& widthOf);

// The caption's accelerator: the character after a single "&" ("&&" stands for "&" itself);
// '\0' when there is none.
char AcceleratorChar(std::string_view caption);
