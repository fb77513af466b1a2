#pragma once

class IProfile;

// The profile of "orvmain.ini", published by the main frame when it is made
// and valid until the program ends; none until then. Set and read on the
// window thread (the stream table reads it at every bind of a source).
extern IProfile* sharedProfile;
