/*
 * Passes a key's listing straight to the prompter as a message.
 */
#include "app/pending_info_dialogs.h"

#include "platform/prompter.h"

void PendingInfoDialogs::ShowText(const std::string& text) {
    prompter_.ShowMessage(text);
}
