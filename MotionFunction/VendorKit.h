#pragma once

#include <map>
#include <memory>
#include <type_traits>

#include "DB/ConfigData.h"
#include "MotionFunction/ICard.h"
#include "MotionFunction/ICoord.h"
#include "MotionFunction/IOPoints.h"
#include "MotionFunction/OrvAxis.h"

namespace orv {

// The controllers' address and port by card number, as the axis records of Ethernet controllers
// give them.
using ControllerAddresses = std::map<int, ACSFeature>;

// What the facade creates for the records of one vendor's CardType, and what that vendor's cards
// need. Each back-end has one, beside its classes; the facade reaches them through one table and
// names no vendor. A kit holds no state: what start-up opens stays with the facade.
class VendorKit {
public:
    VendorKit(const VendorKit&) = delete;
    VendorKit& operator=(const VendorKit&) = delete;
    virtual ~VendorKit() = default;

    // The CardType code of the vendor's records.
    int CardType() const { return m_nCardType; }
    // The vendor as the start-up's log lines name it.
    const char* Name() const { return m_szName; }

    // Card nCardNo, not yet opened; null when the configuration lacks what the card needs to be
    // opened (start-up counts it as a card that failed to open).
    virtual std::unique_ptr<ICard> NewCard(int nCardNo, const ControllerAddresses& mpAddresses) const = 0;
    // What the vendor's axes, IO points and coordinate systems of an opened card of this kit are
    // given; null for a vendor whose objects address their card by number.
    virtual void* ConnectionOf(const ICard& card) const {
        (void)card;
        return nullptr;
    }
    // Whether a card that failed to open must stay until shutdown rather than be released at once.
    virtual bool KeepsFailedCards() const { return false; }
    // Whether start-up logs the result of each coordinate system's InitCoord.
    virtual bool LogsCoordInit() const { return false; }

    virtual std::unique_ptr<OrvAxis> NewAxis() const = 0;
    virtual std::unique_ptr<CDigitInput> NewDigitInput(void* connection) const = 0;
    virtual std::unique_ptr<CDigitInputS> NewDigitInputS(void* connection) const = 0;
    virtual std::unique_ptr<CDigitOutput> NewDigitOutput(void* connection) const = 0;
    virtual std::unique_ptr<CDigitOutputS> NewDigitOutputS(void* connection) const = 0;
    virtual std::unique_ptr<CAnalogInput> NewAnalogInput(void* connection) const = 0;
    virtual std::unique_ptr<CAnalogOutput> NewAnalogOutput(void* connection) const = 0;
    virtual std::unique_ptr<ICoord> NewCoord() const = 0;

protected:
    VendorKit(int nCardType, const char* szName) : m_nCardType(nCardType), m_szName(szName) {}

private:
    int m_nCardType;
    const char* m_szName;
};

// The object creation of a kit, from the vendor's classes of each kind. A class in the wrong place
// does not compile: each place converts only to its own interface. A vendor's kit derives from it
// and adds its cards.
template <class Axis, class Coord, class DigitInput, class DigitInputS, class DigitOutput, class DigitOutputS,
          class AnalogInput, class AnalogOutput>
class VendorKitOf : public VendorKit {
public:
    std::unique_ptr<OrvAxis> NewAxis() const override { return std::make_unique<Axis>(); }
    std::unique_ptr<CDigitInput> NewDigitInput(void* connection) const override {
        return NewPoint<DigitInput>(connection);
    }
    std::unique_ptr<CDigitInputS> NewDigitInputS(void* connection) const override {
        return NewPoint<DigitInputS>(connection);
    }
    std::unique_ptr<CDigitOutput> NewDigitOutput(void* connection) const override {
        return NewPoint<DigitOutput>(connection);
    }
    std::unique_ptr<CDigitOutputS> NewDigitOutputS(void* connection) const override {
        return NewPoint<DigitOutputS>(connection);
    }
    std::unique_ptr<CAnalogInput> NewAnalogInput(void* connection) const override {
        return NewPoint<AnalogInput>(connection);
    }
    std::unique_ptr<CAnalogOutput> NewAnalogOutput(void* connection) const override {
        return NewPoint<AnalogOutput>(connection);
    }
    std::unique_ptr<ICoord> NewCoord() const override { return std::make_unique<Coord>(); }

protected:
    using VendorKit::VendorKit;

private:
    // The points of a vendor that talks through its card's connection are constructed with it;
    // the others address their card by the record's CardIndex.
    template <class Point>
    static std::unique_ptr<Point> NewPoint(void* connection) {
        if constexpr (std::is_constructible_v<Point, void*>) {
            return std::make_unique<Point>(connection);
        } else {
            (void)connection;
            return std::make_unique<Point>();
        }
    }
};

}  // namespace orv
