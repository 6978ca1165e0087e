#include "net/line_net_socket.h"

#include <algorithm>
#include <cstring>

namespace {

const int kTabWidth = 8;

}  // namespace

void TCustomLineNetSocket::SetLineMode(bool value) {
    if (value == lineMode_) return;
    lineMode_ = value;
    if (!buffer_.empty() || lineLength_ > 0) PostRecheck();
}

void TCustomLineNetSocket::PostRecheck() {
    recheckAsked_ = true;
    PostMessageA(Handle(), WM_SOCKET_RECHECK_DATA, 0, 0);
}

void TCustomLineNetSocket::WndProc(SocketMessage& msg) {
    if (msg.Msg != WM_SOCKET_RECHECK_DATA) return TCustomSocksNetSocket::WndProc(msg);
    try {
        WMRecheckData();
    } catch (const std::exception& e) {
        HandleBackgroundException(e);
    }
}

// Offers the buffered bytes again after line mode was switched; stops as soon as a pass takes
// nothing, so that a handler that does not read cannot keep the socket busy.
void TCustomLineNetSocket::WMRecheckData() {
    if (!recheckAsked_) return;  // only a re-check this socket asked for itself
    recheckAsked_ = false;
    while (!buffer_.empty()) {
        size_t before = buffer_.size();
        if (lineMode_ && !LineEnd.empty())
            DeliverLines(0);
        else
            TCustomSocksNetSocket::DoDataAvailable(0);
        if (buffer_.size() >= before) break;
    }
}

int TCustomLineNetSocket::GetRcvdCount() {
    if (lineMode_) return lineLength_;
    return TCustomSocksNetSocket::GetRcvdCount();
}

int TCustomLineNetSocket::DoRecv(void* buffer, int len, int flags) {
    int available;
    if (lineMode_ && lineLength_ > 0)
        available = lineLength_;
    else if (!lineMode_ && !buffer_.empty())
        available = static_cast<int>(buffer_.size());
    else
        return TCustomSocksNetSocket::DoRecv(buffer, len, flags);
    int n = std::max(0, std::min(len, available));
    std::memcpy(buffer, buffer_.data(), n);
    buffer_.erase(0, n);
    if (lineMode_) lineLength_ -= n;
    return n;
}

bool TCustomLineNetSocket::DoDataAvailable(uint16_t error) {
    if (!lineMode_ || LineEnd.empty() || SocksHandshaking()) return TCustomSocksNetSocket::DoDataAvailable(error);
    // A handler that pumps messages while it reads its line comes back here: the bytes wait in
    // the socket until the line is done.
    if (delivering_) return true;

    int n = TCustomSocksNetSocket::GetRcvdCount();
    if (n < 0) return true;
    if (n == 0) n = 255;
    std::string fresh(n, '\0');
    int got = Receive(fresh.data(), n);
    if (got <= 0) return true;
    fresh.resize(got);

    size_t lowest = buffer_.size();
    if (LineEdit) {
        lowest = ProcessLine(fresh);
    } else {
        buffer_ += fresh;
        if (LineEcho) SendStr(fresh);
    }
    // A line end may have begun in the bytes that came before.
    DeliverLines(lowest > LineEnd.size() ? lowest - LineEnd.size() : 0);
    CheckLimit();
    return true;
}

size_t TCustomLineNetSocket::ProcessLine(const std::string& fresh) {
    size_t lowest = buffer_.size();
    std::string echo;
    for (char c : fresh) {
        if (c == '\b') {
            if (buffer_.empty()) continue;
            if (LineEcho) echo += "\b \b";
            buffer_.pop_back();
            lowest = std::min(lowest, buffer_.size());
        } else if (c == '\t') {
            size_t blanks = kTabWidth - buffer_.size() % kTabWidth;
            buffer_.append(blanks, ' ');
            if (LineEcho) echo.append(blanks, ' ');
        } else {
            buffer_ += c;
            if (LineEcho) echo += c;
        }
    }
    if (!echo.empty()) SendStr(echo);
    return lowest;
}

void TCustomLineNetSocket::DeliverLines(size_t start) {
    while (lineMode_) {
        size_t at = buffer_.find(LineEnd, start);
        if (at == std::string::npos) return;
        lineLength_ = static_cast<int>(at + LineEnd.size());
        DeliverLine();
        start = 0;
    }
}

void TCustomLineNetSocket::DeliverLine() {
    // However the offer ends (taken, refused, line mode switched off, a failing handler), no
    // line stays half-delivered: in line mode its rest is dropped, out of it the rest stays at
    // the front as plain data, once and in order.
    struct Done {
        TCustomLineNetSocket& self;
        ~Done() {
            if (self.lineLength_ > 0 && self.lineMode_)
                self.buffer_.erase(0, std::min(static_cast<size_t>(self.lineLength_), self.buffer_.size()));
            self.lineLength_ = 0;
            self.delivering_ = false;
        }
    } done{*this};
    delivering_ = true;
    while (lineMode_ && lineLength_ > 0) {
        int before = lineLength_;
        bool handled = TCustomSocksNetSocket::DoDataAvailable(0);
        // A line that no handler takes, or whose handler takes nothing more, is dropped.
        if (!handled || lineLength_ >= before) return;
    }
}

void TCustomLineNetSocket::CheckLimit() {
    if (LineLimit <= 0 || static_cast<int>(buffer_.size()) <= LineLimit) return;
    bool clear = true;
    limitEventRunning_ = true;
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{limitEventRunning_};
    DoLineLimitExceeded(static_cast<int>(buffer_.size()), clear);
    if (clear) buffer_.clear();
}

void TCustomLineNetSocket::DoLineLimitExceeded(int rcvdLength, bool& clearData) {
    if (OnLineLimitExceeded) OnLineLimitExceeded(*this, rcvdLength, clearData);
}

// The bytes left without a line end arrive as one last line before the close is told. A handler
// that closes the socket while it reads a line gets nothing more.
void TCustomLineNetSocket::DoSessionClosed(uint16_t error) {
    if (lineMode_ && !LineEnd.empty() && !buffer_.empty() && !limitEventRunning_ && !delivering_) {
        DeliverLines(0);
        if (lineMode_ && !buffer_.empty()) {
            lineLength_ = static_cast<int>(buffer_.size());
            DeliverLine();
        }
    }
    buffer_.clear();
    buffer_.shrink_to_fit();
    lineLength_ = 0;
    TCustomSocksNetSocket::DoSessionClosed(error);
}
