/*
 * Keeps clients and their list linked in both directions and runs the clients' handlers from
 * tick(). The list holds plain pointers, so a client's destructor takes it off, and the list's
 * destructor clears the link in its listed clients.
 */
#include "timers/TimerList.h"

#include <algorithm>

namespace zephalnav {

TimerClient::TimerClient(Handler onTimer) : m_onTimer(std::move(onTimer)) {}

TimerClient::~TimerClient()
{
    if (m_list)
        m_list->remove(this);
}

void TimerClient::setEnabled(bool value)
{
    m_enabled = value;
    // Without a list the flag is just kept; setTimerList() acts on it later.
    if (!m_list)
        return;
    if (value)
        m_list->add(this);
    else
        m_list->remove(this);
}

void TimerClient::setTimerList(TimerList* list)
{
    if (m_list == list)
        return;
    if (m_list)
        m_list->remove(this);
    m_list = list;
    if (m_list && m_enabled)
        m_list->add(this);
}

TimerList::~TimerList()
{
    m_destroying = true;
    m_enabled = false;
    for (TimerClient* client : m_clients)
        client->m_list = nullptr;
}

void TimerList::add(TimerClient* client)
{
    if (!client || contains(client))
        return;
    m_clients.push_back(client);
    client->m_list = this;
}

void TimerList::remove(TimerClient* client)
{
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
}

bool TimerList::contains(const TimerClient* client) const
{
    return std::find(m_clients.begin(), m_clients.end(), client) != m_clients.end();
}

void TimerList::tick()
{
    if (m_destroying)
        return;
    if (m_enabled) {
        // Handlers may add or remove clients, so the walk uses a copy. contains() compares
        // addresses before the pointer is followed, which skips a client destroyed earlier in the
        // tick.
        const std::vector<TimerClient*> snapshot = m_clients;
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            TimerClient* client = *it;
            if (!contains(client) || !client->m_onTimer)
                continue;
            client->m_onTimer(*client);
        }
    }
    // Runs with the list disabled too; m_enabled holds back the clients' handlers.
    if (m_onTimer)
        m_onTimer();
}

} // namespace zephalnav
