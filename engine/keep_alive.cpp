/*
 * Maps a randomly drawn slot to a keep-alive URL from a fixed table of public home pages. The slot
 * with no site keeps the previous URL, so that draw fetches the same page again.
 */
#include "engine/keep_alive.h"

namespace {

// Public institutions' sites that answer a plain request for their home page.
const char* const kSites[kKeepAliveSlots] = {
    "www.w3.org",      "www.ietf.org",    "www.iana.org",     "www.icann.org",    "www.wikipedia.org",
    "www.archive.org", "www.un.org",      "www.who.int",      "www.nasa.gov",     "www.noaa.gov",
    "www.nist.gov",    "www.loc.gov",     "www.si.edu",       "www.mit.edu",      "www.stanford.edu",
    "www.ox.ac.uk",    "www.cam.ac.uk",   "www.harvard.edu",  "www.berkeley.edu", "www.cern.ch",
    "www.esa.int",     "",                "www.unesco.org",   "www.redcross.org", "www.bbc.co.uk",
    "www.europa.eu",
};

}  // namespace

const char* KeepAliveSite(int slot) {
    // A slot outside the table answers like the empty slot.
    if (slot < 0 || slot >= kKeepAliveSlots) return "";
    return kSites[slot];
}

std::string KeepAliveUrl(int slot, const std::string& previous) {
    std::string site = KeepAliveSite(slot);
    // Any empty site name keeps the previous URL; for example, a draw of 26 or -1 repeats the last
    // page.
    if (site.empty()) return previous;
    return "http://" + site + "/";
}
