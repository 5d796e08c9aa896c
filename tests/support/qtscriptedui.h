#pragma once

#include "tests/support/scriptedlifecycleui.h"

#include <QByteArray>
#include <QTest>

namespace lumarind::test {

/// The scripted lifecycle answers for Qt Test: an unexpected question fails the running test
/// function.
class QtScriptedUi final : public ScriptedLifecycleUi {
protected:
    void unexpected(const char *what) override
    {
        QTest::qFail(QByteArray("unexpected ").append(what).constData(), __FILE__, __LINE__);
    }
};

/// The name the window tests use for it, as the core's tests use ScriptedUi for theirs.
using ScriptedUi = QtScriptedUi;

} // namespace lumarind::test
