#pragma once
// The real message boxes behind the message service: the program's small and large boxes and
// the plain system message box. The program's main installs it at start.
#include "platform/MessageService.h"

class MessageBoxResponder : public MessageService::Responder {
public:
    bool showBox(const MessageService::Request& request) override;
    MessageService::PlainResult showPlain(const MessageService::Request& request) override;
};

// Installs the real boxes for the rest of the run.
void installMessageResponder();
