#include "terminal/offer_role.h"

#include "terminal/receiver.h"
#include "terminal/sender.h"

namespace {

struct Offer {
    Millis wait_ms = 0;
    const Role* chosen = nullptr;  // none yet while the PC is waited for
};
Offer offer;

void choose(const Role& role, Millis now) {
    offer.chosen = &role;
    role.start(now);
}

void offer_start(Millis now) {
    offer.chosen = nullptr;
    exchange = Exchange{};
    exchange.deadline = now + offer.wait_ms;
}

void offer_byte(std::uint8_t byte, Millis now) {
    if (offer.chosen == nullptr) {
        choose(receive_role, now);
    }
    offer.chosen->take_byte(byte, now);
}

void offer_time(Millis now) {
    if (offer.chosen == nullptr) {
        choose(send_role, now);
        report("the PC did not call: sending");
        return;
    }
    offer.chosen->time_passed(now);
}

void offer_finish() {
    if (offer.chosen != nullptr) {
        offer.chosen->finish();
    }
}

}  // namespace

void offer_configure(Millis wait_ms) {
    offer = Offer{wait_ms, nullptr};
}

const Role offer_role = {offer_start, offer_byte, offer_time, offer_finish};
