#pragma once
// A trace of each sonar ping's way through the program, off unless the
// environment variable HALVORN_PING_TRACE names a file when the trace is
// first used (it is read once). Each stage then appends one line there:
//
//   <stage> <ping key> <monotonic clock, ns> <thread id>
//   received <ping key> <monotonic clock, ns> <thread id> <sonar id>
//
// The ping key is the ping's receive time in microseconds, which its image
// carries from the back end to every client; the later stages know the ping
// by it alone, so its sonar is named where it was received. The live-sonar
// benchmark reads the lines; nothing in the program reads them back.

namespace pingtrace {

enum class Stage {
    Received,    // the back end took the ping's last datagram
    Delivered,   // a client (the console, the window's sonar model) got its image
    Shown,       // the first swap of the window that shows the ping
    Painted,     // a swap that shows the ping, repeated or not
    Drawn,       // a view first drew the ping into a frame (GUI thread)
};

bool enabled();
// The back end took the last datagram of the ping of the sonar with this id.
void received(double pingTime, unsigned sonar);
// Appends a later stage's line for the ping whose image carries this ping
// time (not Received, which names its sonar).
void mark(Stage stage, double pingTime);
// A view drew the ping into the window's next frame (GUI thread); the first
// time for a ping also marks it drawn.
void drawn(double pingTime);
// The window's frame was swapped (GUI thread): marks every ping drawn into it
// as painted, and as shown the first time.
void swapped();

} // namespace pingtrace
