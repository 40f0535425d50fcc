#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>

// The bytes that picture decodes hold at once, across every thread of the process (the grid's
// renderer, the drop zones, the hand-off thumbnail): each decode takes what its decoder will
// allocate before it starts, and gives it back when it ends. Decodes whose bytes would go beyond
// Budget wait, first come first served, so that a large decode is not passed over for ever by
// small ones.
//
//     DecodeGate::Pass pass(cost, stop);
//     if (pass.held())
//         decode();
class DecodeGate
{
public:
    // The most bytes decodes hold at once. With what the application itself holds (about 200 MB
    // with a grid of pictures), the process stays well under 1.5 GB while any number of
    // pictures are decoded at once; a single picture up to 100 million pixels in the usual
    // formats (4 to 6 bytes a pixel) still fits.
    static constexpr qint64 Budget = qint64(768) * 1024 * 1024;

    class Pass
    {
    public:
        // Waits until cost bytes (at most Budget) fit beside those held; gives up, holding
        // nothing, once stop is set.
        Pass(qint64 cost, const std::shared_ptr<const std::atomic_bool> &stop);
        ~Pass();
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;

        bool held() const { return m_held; }

    private:
        qint64 m_cost;
        bool m_held = false;
    };
};
