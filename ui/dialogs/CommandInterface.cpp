/*
 * Gives each dialog part its own connection, deleted along with it.
 */
#include "ui/dialogs/CommandInterface.h"

#include "ui/dialogs/ButtonBarConnection.h"

CommandInterface::CommandInterface() : connection(new ButtonBarConnection) {}

CommandInterface::~CommandInterface() { delete connection; }
