#pragma once
// The stand-in update server's side of a test: its configuration file and its record of requests
// (one JSON object per line), reached through the environment that its wrapper script exports.
// Unix paths read as Z: paths under Wine.
#include <windows.h>

#include <string>
#include <vector>

#include "engine_test_support.h"

namespace test_support {

inline std::string ServerFile(const char* variable) {
    char value[MAX_PATH] = {};
    if (!GetEnvironmentVariableA(variable, value, MAX_PATH)) return "";
    std::string path = value;
    for (char& c : path)
        if (c == '/') c = '\\';
    return "Z:" + path;
}

// A JSON string value that starts at text[at] (the opening quote); at moves past its end.
inline std::string JsonString(const std::string& text, size_t& at) {
    std::string value;
    for (++at; at < text.size() && text[at] != '"'; ++at) {
        char c = text[at];
        if (c != '\\') {
            value.push_back(c);
            continue;
        }
        char e = text[++at];
        switch (e) {
            case 'n': value.push_back('\n'); break;
            case 'r': value.push_back('\r'); break;
            case 't': value.push_back('\t'); break;
            case 'u': value.push_back(static_cast<char>(std::stoi(text.substr(at + 1, 4), nullptr, 16))); at += 4; break;
            default: value.push_back(e); break;
        }
    }
    ++at;
    return value;
}

// The text of JSON for a string (the server's configuration file).
inline std::string JsonQuote(const std::string& text) {
    std::string json = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') json.push_back('\\');
        if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            snprintf(escaped, sizeof(escaped), "\\u%04x", c);
            json += escaped;
            continue;
        }
        json.push_back(c);
    }
    return json + "\"";
}

struct ServerRequest {
    std::string line;  // the JSON line as recorded
    // A string field anywhere in the line ("query", "client", "User-Agent", ...); empty when absent.
    std::string Field(const std::string& name) const {
        size_t at = line.find("\"" + name + "\": \"");
        if (at == std::string::npos) return "";
        at += name.size() + 4;
        return JsonString(line, at);
    }
};

// Every request that the server has recorded so far.
inline std::vector<ServerRequest> ServerRequests() {
    std::vector<ServerRequest> requests;
    std::string text = ReadFileText(ServerFile("PELLAR_SERVER_RECORD"));
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        requests.push_back({text.substr(start, end - start)});
    return requests;
}

// The requests recorded from the first-th on (counted from 0), all or only those for a path.
inline std::vector<ServerRequest> ServerRequestsFrom(size_t first, const std::string& path = "") {
    std::vector<ServerRequest> all = ServerRequests(), found;
    for (size_t i = first; i < all.size(); ++i)
        if (path.empty() || all[i].Field("path") == path) found.push_back(all[i]);
    return found;
}

// Replaces the server's configuration (a JSON object's text); it reads the file again at once.
inline void ConfigureServer(const std::string& json) {
    std::string path = ServerFile("PELLAR_SERVER_CONFIG");
    WriteFileText(path + ".new", json);
    MoveFileExA((path + ".new").c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace test_support
