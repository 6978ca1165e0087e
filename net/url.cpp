/*
 * Implements the URL helpers by plain string slicing, with PosOfNth's 1-based positions as the
 * common index. ParseURL handles the relative forms itself and hands the authority to
 * SplitAuthority. ResolveLocation runs ParseURL twice, on the current URL and on the location
 * seeded with the current path. RFC1123Date turns a day count with a fractional time into a
 * calendar date and weekday by integer arithmetic.
 */
#include "net/url.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "base/base64.h"

namespace {

// rfind starting at 0 can only match at 0, so this tests the prefix without searching the rest.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Lowers ASCII letters only, so the tests below also match "HTTP:" and "Mailto:"; a string shorter
// than n is returned whole.
std::string LowerPrefix(const std::string& s, size_t n) {
    std::string out = s.substr(0, n);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The last "/" of path and everything before it; "/" when it has none. p receives its position.
std::string FolderOf(const std::string& path, int& p) {
    // The last "/" as a 1-based position, 0 when there is none; substr(0, p) then keeps the slash:
    // "/a/b.html" gives p 3 and "/a/".
    p = PosOfNth("/", path, -1);
    if (p > static_cast<int>(path.size())) p = 0;
    return p == 0 ? std::string("/") : path.substr(0, p);
}

// "../x", "../../x": climbs one folder per "../" from the folder of the current path.
std::string ClimbFolders(const std::string& current, std::string rest) {
    int p = 0;
    std::string base = FolderOf(current, p);
    // Current "/a/b/c.html" with "../x" left: folder "/a/b/", dropping its slash and taking the
    // folder again gives "/a/", a second pass gives "/", so "/x". At the root the folder stays
    // "/".
    for (;;) {
        base = base.substr(0, p > 0 ? p - 1 : 0);
        base = FolderOf(base, p);
        if (!StartsWith(rest, "../")) break;
        rest = rest.substr(3);
    }
    return base + rest;
}

// Splits the authority (credentials, host and port) of an absolute URL.
void SplitAuthority(std::string s, std::string& user, std::string& pass, std::string& host,
                    std::string& port) {
    // Both positions are 1-based and 0 when missing, so substr(c) is the text after the colon and
    // substr(a) the text after the "@".
    int c = PosOfNth(":", s, -1);
    int a = PosOfNth("@", s, -1);
    if (c == 0 && a == 0) {
        host = s;
        return;
    }
    // A colon after the last "@" starts a port: "u:p@h:8080" gives c 6 and a 4, so port "8080" and
    // host "h".
    if (a < c) {  // a port after the host
        port = s.substr(c);
        host = s.substr(a, c - a - 1);
        if (a == 0) return;
    } else {
        host = s.substr(a);
    }
    // Drops the "@" and what follows; the first colon splits user from password, so "u:p:q" gives
    // password "p:q".
    s = s.substr(0, a - 1);
    size_t colon = s.find(':');
    if (colon == std::string::npos) {
        user = s;
    } else {
        user = s.substr(0, colon);
        pass = s.substr(colon + 1);
    }
}

}  // namespace

void ParseURL(const std::string& url, std::string& proto, std::string& user, std::string& pass,
              std::string& host, std::string& port, std::string& path) {
    // Saved before the outputs are cleared, because path is both the current path in and the
    // result out.
    const std::string current = path;
    proto.clear();
    user.clear();
    pass.clear();
    host.clear();
    port.clear();
    path.clear();
    if (url.empty()) return;

    if (StartsWith(url, "./")) {
        int p = 0;
        // "./x" with current "/a/b.html" gives "/a/x"; no protocol or host is set.
        path = FolderOf(current, p) + url.substr(2);
        return;
    }
    if (StartsWith(url, "../")) {
        path = ClimbFolders(current, url.substr(3));
        return;
    }

    size_t authority = 0;  // 0-based start of the authority
    size_t scheme = url.find("://");
    if (scheme != std::string::npos) {
        proto = url.substr(0, scheme);
        authority = scheme + 3;
    } else if (url[0] == '/') {
        proto = "http";
        // A single leading slash is a path on the current server, returned whole with any query.
        if (url.size() > 1 && url[1] != '/') {  // a path on the current server
            path = url;
            return;
        }
        authority = 1;
    } else if (LowerPrefix(url, 5) == "http:") {
        proto = "http";
        // "http:/a/b" without "//" gives the path "/a/b".
        if (url.size() > 6 && url[6] != '/') {
            path = url.substr(5);
            return;
        }
        authority = 6;
    } else if (LowerPrefix(url, 7) == "mailto:") {
        proto = "mailto";
        // The authority starts after the first colon: "mailto:u@h" gives user "u" and host "h".
        authority = url.find(':') + 1;
    }

    std::string s = authority < url.size() ? url.substr(authority) : std::string();
    size_t q = s.find('/');
    size_t r = s.find('?');
    // The authority ends at the first "/" or "?"; the path keeps that character: "h:81?x=1" gives
    // host "h", port "81" and path "?x=1".
    if (r != std::string::npos && (q == std::string::npos || r < q)) q = r;
    if (q == std::string::npos) q = s.size();
    path = s.substr(q);
    SplitAuthority(s.substr(0, q), user, pass, host, port);
}

int PosOfNth(const std::string& sub, const std::string& s, int n) {
    if (n == 0 || sub.empty()) return 0;
    if (n > 0) {
        // Each search resumes one character after the start of the previous find; a search that
        // finds nothing uses up the rest, so the result lands beyond the text.
        long result = 0;
        size_t from = 0;  // 0-based start of the rest
        for (int i = 0; i < n; ++i) {
            size_t rest = from <= s.size() ? s.size() - from : 0;
            size_t found = from <= s.size() ? s.find(sub, from) : std::string::npos;
            // A hit advances one past its start, so "aa" is found in "aaa" at 1 and 2; a miss
            // advances past the end, so the 2nd "/" of "a/b" gives 2 + 2 = 4.
            size_t step = found == std::string::npos ? rest + 1 : found - from + 1;
            result += static_cast<long>(step);
            from += step;
        }
        return static_cast<int>(result);
    }
    int wanted = -n;
    if (sub.size() > s.size()) return 0;
    // Scans start positions from the last one down: "/" with -1 in "a/b/c" gives 4.
    for (size_t i = s.size() - sub.size() + 1; i-- > 0;) {
        if (s.compare(i, sub.size(), sub) == 0 && --wanted == 0) return static_cast<int>(i + 1);
    }
    return 0;
}

void ReplaceFileExt(std::string& name, const std::string& ext) {
    // substr(0, p) keeps the dot: "a.txt" with "htm" gives "a.htm"; "readme" gives "readme.htm".
    int p = PosOfNth(".", name, -1);
    if (p > 0)
        name = name.substr(0, p) + ext;
    else
        name += "." + ext;
}

std::string HttpBase64Encode(const std::string& s) { return EncodeBase64(s); }

std::string HttpBase64EncodeBuffer(const void* buffer, size_t length) {
    return EncodeBase64(std::string_view(static_cast<const char*>(buffer), length));
}

std::string RFC1123Date(TDateTime d) {
    constexpr int64_t kMsPerDay = 86400000;
    // Rounded to whole milliseconds: 1.5 gives 129600000, day 1 at 12:00:00.
    int64_t ms = std::llround(d * static_cast<double>(kMsPerDay));
    int64_t days = ms / kMsPerDay;
    int64_t msOfDay = ms % kMsPerDay;
    // % truncates toward zero; this makes it floor division, so -0.25 gives day -1 at 18:00.
    if (msOfDay < 0) {
        msOfDay += kMsPerDay;
        --days;
    }
    int seconds = static_cast<int>(msOfDay / 1000);

    // Civil date from the day count (30 December 1899 is day 0, 1 March 0000 the era's start).
    int64_t z = days + 693899;  // days since 0000-03-01
    // Eras are 400-year blocks of 146097 days; subtracting 146096 first makes the division round
    // down for negative counts.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Years count from March so the leap day ends each year; the divisions take out the leap days
    // of the 4-, 100- and 400-year rules.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the next calendar year, since each counted year starts in
    // March.
    int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);

    static const char kDays[] = "MonTueWedThuFriSatSun";
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // kDays starts at Monday; day 0 gives ((0 - 2) % 7 + 7) % 7 = 5, "Sat"; the second % keeps
    // negative days in range.
    int weekday = static_cast<int>(((days - 2) % 7 + 7) % 7);  // day 0 was a Saturday
    char text[64];
    std::snprintf(text, sizeof(text), "%.3s, %02d %.3s %04lld %02d:%02d:%02d", kDays + weekday * 3,
                  day, kMonths + (month - 1) * 3, static_cast<long long>(year), seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    return text;
}

std::string ResolveLocation(const std::string& current, const std::string& location) {
    std::string proto, user, pass, host, port, path;
    ParseURL(current, proto, user, pass, host, port, path);
    if (proto.empty()) proto = "http";
    if (path.empty()) path = "/";
    const std::string server = host + (port.empty() ? "" : ":" + port);

    // An absolute path keeps the current scheme, server and port.
    if (StartsWith(location, "/")) return proto + "://" + server + location;

    // npath is seeded with the current path so that "./" and "../" resolve against it.
    std::string nproto, nhost, nport, npath = path;
    ParseURL(location, nproto, user, pass, nhost, nport, npath);
    const bool named = !nproto.empty();
    if (!named) nproto = "http";
    // "example.org/x" names another server; a bare "page.html" parses as a host without path and
    // stays here.
    if (!nhost.empty() && (named || !npath.empty())) {
        // Another server: "proto://host..." or "host/path".
        if (npath.empty()) npath = "/";
        return nproto + "://" + nhost + (nport.empty() ? "" : ":" + nport) + npath;
    }
    // The same server: a bare name, "./x", "../x" or "?query".
    if (npath.empty()) {
        npath = "/" + nhost;
    } else if (npath[0] == '?') {
        // A query replaces the current one: "/a/b?x=1" with "?y=2" gives "/a/b?y=2".
        npath = path.substr(0, path.find('?')) + npath;
    } else if (npath[0] != '/') {
        npath = "/" + npath;
    }
    return nproto + "://" + server + npath;
}
