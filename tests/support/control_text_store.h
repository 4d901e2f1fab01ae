#pragma once
// The window stood in for by a plain store of control texts, for the tests of
// the operations: a read gives what was last written ("" for a control never
// written), and each message box is recorded, with the texts as they stood
// while it was up, and returns at once as if the person had closed it.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "control_texts.h"

class ControlTextStore : public ControlTexts {
public:
    struct Message {
        std::string text;
        int style = 0;
        std::string caption;
        std::map<Control, std::string> textsWhileShown;
    };

    std::map<Control, std::string> texts;
    std::vector<Message> messages;

    std::string ReadControlText(Control control) const override {
        auto found = texts.find(control);
        return found == texts.end() ? std::string() : found->second;
    }
    void WriteControlText(Control control, std::string_view text) override {
        texts[control] = std::string(text);
    }
    void ShowMessage(std::string_view text, int style, std::string_view caption) override {
        messages.push_back({std::string(text), style, std::string(caption), texts});
    }
};
