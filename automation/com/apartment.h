#pragma once
// COM on the calling thread as a single-threaded apartment, for as long as
// the object lives: the thread that creates servers and calls them holds
// one. Windows only.

namespace automation::com {

class Apartment {
public:
    // Raises automation::Error (in Japanese) when COM cannot be initialised
    // this way, e.g. the thread already is in the multi-threaded apartment.
    Apartment();
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;
    ~Apartment();
};

}  // namespace automation::com
