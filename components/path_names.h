#pragma once
// The long and short forms of paths, apart from the file system: each item of a path is renamed
// by a lookup that the caller gives (the folder browser asks the file system), and a ";"-separated
// list of paths is converted item by item. Windows-free.
#include <functional>
#include <string>

// The name (long or short) of the last item of `path`; empty when it cannot be found.
using ItemNameOf = std::function<std::string(const std::string& path)>;

// Every item after the first backslash, from the last back to the first, becomes "\" + the name
// that `nameOf` gives for the path up to and including that item; an item that cannot be found
// becomes empty. The part before the first backslash (a drive such as "C:", or nothing) stays as
// written; a path without a backslash comes back unchanged.
std::string ConvertPathItems(const std::string& path, const ItemNameOf& nameOf);

// Each ";"-separated item converted; the converted items joined with ";", a separator being put
// only between two non-empty pieces.
std::string ConvertPathList(const std::string& text, const std::function<std::string(const std::string&)>& convert);
