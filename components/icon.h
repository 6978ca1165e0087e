#pragma once
// An icon picture: a handle the system draws, and the .ico image it came from, which it saves
// back byte for byte. Assigning, loading or setting a new handle fires OnChange, so whoever shows
// the icon (the tray, an icon list) follows every change of the picture.
#include <windows.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "base/stream.h"

// Bytes that are not an icon image the system can use.
class EInvalidGraphic : public std::runtime_error {
public:
    EInvalidGraphic() : std::runtime_error("Invalid icon image") {}
};

class TIcon {
public:
    TIcon() = default;
    ~TIcon();
    TIcon(const TIcon&) = delete;
    TIcon& operator=(const TIcon&) = delete;

    bool Empty() const { return handle_ == nullptr; }
    HICON Handle() const { return handle_; }
    // Takes the handle over (it is destroyed with the icon); nullptr empties the icon.
    void SetHandle(HICON handle);
    // Copies the picture; nullptr or an empty source empties this icon.
    void Assign(const TIcon* source);

    // The rest of the stream is one .ico image. A bad image raises EInvalidGraphic and leaves the
    // icon as it was.
    void LoadFromStream(Stream& stream);
    // Writes the .ico image (nothing for an empty icon).
    void SaveToStream(Stream& stream) const;

    std::function<void(TIcon& sender)> OnChange;

private:
    void Replace(HICON handle, std::string image);
    std::string ImageFromHandle() const;

    HICON handle_ = nullptr;
    std::string image_;  // empty when the picture came from a handle
};
