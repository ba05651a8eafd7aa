// SPDX-License-Identifier: GPL-3.0-or-later
#include "radiokey.h"

void RadioKey::setOwn(bool keyed)
{
    if (m_own == keyed)
        return;
    m_own = keyed;
    emit ownChanged(keyed);
}

void RadioKey::receiving()
{
    m_owed = m_asked = false;
    setOwn(false);
}

RadioKey::Release RadioKey::release(bool keyDownWaiting, bool away)
{
    // A key-down still on its way is Corvane's too: the key-up goes out after it.
    if (!m_own && !(keyDownWaiting && !away))
        return Release::NotOurs;
    // Until the radio says it receives, or takes the key-up.
    if (away) {
        m_owed = true;
        return Release::Owed;
    }
    m_asked = true;
    return Release::Requested;
}

void RadioKey::radioLost()
{
    m_owed = m_owed || (m_asked && m_own);
    m_asked = false;
}
