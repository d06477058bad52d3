#include "base/Signal.h"

#include <algorithm>
#include <utility>

namespace hv_signal_detail {

void ConnectionBodyBase::Disconnect() {
    if (!m_bConnected) return;
    m_bConnected = false;
    if (std::shared_ptr<SignalStateBase> pOwner = m_pOwner.lock()) pOwner->Erase(this);
}

}  // namespace hv_signal_detail

void Connection::disconnect() const {
    if (auto pBody = m_pBody.lock()) pBody->Disconnect();
}

bool Connection::connected() const {
    auto pBody = m_pBody.lock();
    return pBody && pBody->m_bConnected;
}

bool Connection::SameConnection(const Connection& other) const {
    return !m_pBody.owner_before(other.m_pBody) && !other.m_pBody.owner_before(m_pBody);
}

bool Connection::blocked() const {
    auto pBody = m_pBody.lock();
    return pBody && pBody->m_uBlockCount > 0;
}

ScopedConnection& ScopedConnection::operator=(ScopedConnection&& other) noexcept {
    if (this != &other) {
        disconnect();
        Connection::operator=(other);
        other.Connection::operator=(Connection());
    }
    return *this;
}

ScopedConnection& ScopedConnection::operator=(const Connection& connection) {
    if (SameConnection(connection)) return *this;
    disconnect();
    Connection::operator=(connection);
    return *this;
}

ConnectionBlock::ConnectionBlock(const Connection& connection) : m_pBody(connection.m_pBody) {
    if (auto pBody = m_pBody.lock()) ++pBody->m_uBlockCount;
}

ConnectionBlock::~ConnectionBlock() {
    if (auto pBody = m_pBody.lock()) --pBody->m_uBlockCount;
}

void Trackable::Track(const std::shared_ptr<hv_signal_detail::ConnectionBodyBase>& pBody) const {
    // Connections that ended elsewhere leave stale entries; sweep them now and
    // then so a long-lived object that is connected over and over stays small.
    if (m_vTracked.size() >= m_uPruneAt) {
        m_vTracked.erase(std::remove_if(m_vTracked.begin(), m_vTracked.end(),
                                        [](const std::weak_ptr<hv_signal_detail::ConnectionBodyBase>& pWeak) {
                                            auto p = pWeak.lock();
                                            return !p || !p->m_bConnected;
                                        }),
                         m_vTracked.end());
        m_uPruneAt = std::max<std::size_t>(8, 2 * m_vTracked.size());
    }
    m_vTracked.push_back(pBody);
}

void Trackable::DisconnectTracked() {
    // Disconnecting may release slots whose destruction reaches back here;
    // work on a list of our own.
    while (!m_vTracked.empty()) {
        std::vector<std::weak_ptr<hv_signal_detail::ConnectionBodyBase>> vTracked;
        vTracked.swap(m_vTracked);
        for (const auto& pWeak : vTracked) {
            if (auto pBody = pWeak.lock()) pBody->Disconnect();
        }
    }
}
