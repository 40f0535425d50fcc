#pragma once

// How long to wait before trying again what the system refused for want of room (a picture whose
// file could not be opened, a thread that could not be started): a tenth of a second at first, and
// twice as long after each try that was refused again, up to two seconds, so that trying costs next
// to nothing while the shortage lasts and what waits is taken up within two seconds of its end.
// Back to a tenth once a try got through.
class BackOff
{
public:
    static constexpr int FirstMs = 100;
    static constexpr int MostMs = 2000;

    // The wait before the next try; the one after it is twice as long.
    int next();
    void reset() { m_ms = FirstMs; }

private:
    int m_ms = FirstMs;
};
