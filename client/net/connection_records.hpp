// The records of a server's connections that client and server both compile: clsConnect, one
// accepted connection with its byte accounting, and clsMessage, one protocol message.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// Bytes counted and published about once a second: the first count only starts the clock;
// later counts add up and are published (and the sum begun again) once a second or more has
// passed since the clock started. Times are monotonic seconds, so midnight changes nothing.
class ByteRate {
  public:
    // Adds `bytes`; a running sum past 32 bits raises the overflow error.
    void Add(std::int32_t bytes);
    // The last published sum (0 until the first).
    std::int32_t Value() const { return published_; }

  private:
    std::int32_t running_ = 0;
    double stamp_ = 0;
    bool started_ = false;
    std::int32_t published_ = 0;
};

class clsConnect {
  public:
    // DataIn and DataOut: the bytes received and sent, published about once a second.
    std::int32_t DataIn() const { return in_.Value(); }
    void SetDataIn(std::int32_t bytes) { in_.Add(bytes); }
    std::int32_t DataOut() const { return out_.Value(); }
    void SetDataOut(std::int32_t bytes) { out_.Add(bytes); }

    std::string Address; // remote host and port, joined by ":"
    std::int16_t Index = 0;
    std::string Name; // user name, set at log-in
    bool Active = false;
    double LastPing = 0; // monotonic seconds of the last message received
    std::int16_t ConnectionID = 0;
    bool LoggedIn = false;
    double ConnectedTime = 0; // monotonic seconds when the connection was accepted

  private:
    ByteRate in_;
    ByteRate out_;
};

struct clsMessage {
    std::int32_t Message = 0;
    std::int32_t SubMessage = 0;
    bool Received = false;
    std::string TotalMessage;
};

} // namespace vx
