#pragma once

/// @file
/// The fixed facts of the configuration: where the three databases lie, the vendor codes of the
/// records' `CardType` and the axis kinds of `AxisData::AxisType`. docs/configuration.md says
/// what every table and column holds.

namespace orv::config {

/// @name Database paths
/// Compiled in; relative to the working directory on Linux (`D:` is a folder there). A missing
/// file is created empty as the start-up opens it, and then fails to read.
///@{

/// The axis database: tables `ServoAxes`, `StepperAxes`, `ForcerAxes`, `CardList`, `ModuleTypes`.
inline constexpr const char* kAxisDatabasePath = "D:/Config/db/AxisConfiguration.db";
/// The IO database: tables `DigitIO`, `AnaIO`.
inline constexpr const char* kIODatabasePath = "D:/Config/db/IOConfiguration.db";
/// The coordinate-system database: table `Coord`.
inline constexpr const char* kCrdDatabasePath = "D:/Config/db/CrdConfiguration.db";
///@}

/// @name Vendor codes (`CardType` of every axis, IO and coordinate-system record)
/// A record of any other code creates no object.
///@{

/// GTS motion cards (`gts.dll`).
inline constexpr int kCardTypeGts = 0;
/// LeiSai cards: shown as a label in the axis table only; no back-end creates anything for them.
inline constexpr int kCardTypeLeiSai = 1;
/// APS EtherCAT cards (`APS168x64.dll`).
inline constexpr int kCardTypeAps = 2;
/// ACS motion controllers over Ethernet (`ACSCL_x64.dll`).
inline constexpr int kCardTypeAcs = 3;
///@}

/// @name Axis kinds (`AxisData::AxisType`, set by the reader of each axis table)
///@{

/// A servo axis: a `ServoAxisData` record, from `ServoAxes`.
inline constexpr int kAxisTypeServo = 0;
/// A forcer axis: a `ForcerAxisData` record, from `ForcerAxes`; it has no motion limits.
inline constexpr int kAxisTypeForcer = 1;
/// A stepper axis: a `StepAxisData` record, from `StepperAxes`.
inline constexpr int kAxisTypeStepper = 2;
///@}

}  // namespace orv::config
