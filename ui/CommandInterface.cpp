/*
 * Creates the button bar connection with the object and deletes it too.
 */
#include "ui/CommandInterface.h"

#include "ui/ButtonBarConnection.h"

CommandInterface::CommandInterface() : connection(new ButtonBarConnection) {}

CommandInterface::~CommandInterface() { delete connection; }
