#pragma once
#include "platform/ui/form.h"
#include "platform/ui/ui_driver.h"

#include <optional>
#include <string>

namespace fuzz {

// A person who answers every question by closing it: Esc on a message box, cancel on a dialog or
// a pick, and a form closed as it opens.
class ClosingPerson : public platform::UiDriver {
public:
    void showModal(platform::Form &form) override { form.Hide(); }
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        return request.escapeAnswer();
    }
    std::optional<std::string> fileDialog(const platform::FileDialogRequest &) override {
        return std::nullopt;
    }
    std::optional<uint32_t> colorDialog(const platform::ColorDialogRequest &) override {
        return std::nullopt;
    }
    std::optional<platform::PickAnswer> pickObject(const platform::PickRequest &) override {
        return std::nullopt;
    }
    std::optional<platform::PickAnswer> pickElement(const platform::PickRequest &) override {
        return std::nullopt;
    }
};

} // namespace fuzz
