#pragma once
// Edit boxes: the system's single-line edit (typed text, a password, a number) and the
// multi-line memo. OnChange follows every change of the text, also one made from code.
#include <windows.h>

#include "ui/control.h"
#include "ui/designed.h"

namespace ui {

class Edit : public Control {
public:
    Edit();

    // Shown in place of each typed character; 0 shows the text.
    char PasswordChar() const;
    void SetPasswordChar(char passwordChar);
    // The most characters that can be typed; 0 is no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int maxLength);
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    // Only the digits can be typed.
    bool NumbersOnly() const;
    void SetNumbersOnly(bool numbersOnly);
    void SelectAll();

    void MakeWindow(HWND parent, const DesignedValues& design) override;
    void ApplyDesign(const DesignedValues& design) override;

protected:
    void CommandNotify(WORD code) override;
    // The window style of the kind of edit, apart from the common ones.
    virtual DWORD EditStyle(const DesignedValues& design) const;

private:
    int maxLength_ = 0;
};

// Several lines of text, with scroll bars as designed; lines end in CR LF.
class Memo : public Edit {
protected:
    DWORD EditStyle(const DesignedValues& design) const override;
};

}  // namespace ui
