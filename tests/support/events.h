#pragma once
// Lets windows closed or deleted later go, and queued events run, as the
// event loop would between two operator actions.
void settle();
