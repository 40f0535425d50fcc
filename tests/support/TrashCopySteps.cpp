/*
 * Each constructor installs a Trash copy observer and each destructor clears it: HeldCopy blocks
 * the copy at its Copied step on a latch, and WriterAtRemoval appends when the move deletes the
 * file.
 */
#include "support/TrashCopySteps.h"

#include "core/platform/Trash.h"

HeldCopy::HeldCopy()
{
    Trash::setCopyObserver([this](Trash::CopyStep step, qint64) {
        if (step == Trash::CopyStep::Copied)
            m_released.wait();
    });
}

HeldCopy::~HeldCopy()
{
    release();
    Trash::setCopyObserver(nullptr);
}

void HeldCopy::release()
{
    // Only the first call counts down, because a latch of one must not go below zero.
    if (!m_letGo.exchange(true))
        m_released.count_down();
}

WriterAtRemoval::WriterAtRemoval(const QString &path, Writes writes)
    : m_file(path)
{
    if (!m_file.open(QIODevice::Append))
        return;
    Trash::setCopyObserver([this, writes](Trash::CopyStep step, qint64) {
        if ((step == Trash::CopyStep::Deleted && !m_wrote) ||
            (step == Trash::CopyStep::WritingBack && writes == Writes::OnAndOn))
            m_wrote = m_file.write(kAppended) == qint64(sizeof kAppended - 1) && m_file.flush();
    });
}

WriterAtRemoval::~WriterAtRemoval()
{
    Trash::setCopyObserver(nullptr);
}
