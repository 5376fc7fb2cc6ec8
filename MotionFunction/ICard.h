#pragma once

#include <string>

#include "MotionFunction/OrvixExport.h"

/// One card or controller connection of any vendor: an ACS controller over Ethernet TCP, an APS
/// EtherCAT card or a GTS motion card.
///
/// The facade creates one per configured card number, opens it, keeps it while it is open and
/// deletes it at shutdown, after the coordinate systems, IO points and axes; every vendor's
/// destructor calls its own Close first. APS and GTS objects address their card by number; ACS
/// objects are given the controller's connection handle. The order of the virtual operations is
/// part of the host interface.
class ORVIX_API ICard {
public:
    /// A card not yet numbered or opened; the vendor's constructor sets the number and the path.
    ICard() = default;
    /// Not copyable: a card owns its connection.
    ICard(const ICard&) = delete;
    /// Not copyable: a card owns its connection.
    ICard& operator=(const ICard&) = delete;

    /// Opens the card or connection, blocking for the vendor's start-up calls; true on success.
    /// - ACS: the TCP connection to the controller's address and port; the handle is kept.
    /// - APS: card start in the library, EtherCAT field bus, IO mapping file; a failed step ends it
    ///   and leaves the steps before it in effect. Card numbers outside 0..31 are refused.
    /// - GTS: close a connection left open, open, reset, load the configuration file; nothing of a
    ///   failed step is kept, so Open may be called again.
    virtual bool Open() = 0;
    /// Closes the card; true on success.
    /// - ACS: false, with no library call, when no connection is open; the handle is forgotten
    ///   either way, so it is never closed twice.
    /// - APS: closes the APS library, that is every APS card of the process, not only this one.
    /// - GTS: always true; the library's status is ignored.
    virtual bool Close() = 0;
    /// Calls the vendor's Close (its result is not reported), then releases the object.
    virtual ~ICard() = default;

    /// The card's number within its vendor (-1 until the derived constructor sets it).
    int GetCardNo() const { return m_nCardNo; }

protected:
    /// The card's number within its vendor, the CardIndex of the records on it; -1 until set.
    int m_nCardNo = -1;
    /// Extension-module flag: nothing in the system sets or reads it.
    bool m_bExtModule = false;
    /// The card's configuration file: "GTSCard0.cfg" for GTS card 0 (resolved against the
    /// working directory), the fixed EtherCAT IO mapping file for every APS card (its path names
    /// card 0), "ACSCard0.cfg" for ACS controller 0 (kept only, never read).
    std::string m_strConfigPath;
};
