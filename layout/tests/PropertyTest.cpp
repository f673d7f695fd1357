/*
 * Checks CRynexProperty, which holds the formats, translator, unit and option flags of an item.
 * SetupForItem creates what the item's id calls for, and ApplyDefaultsTo then lays a shared set of
 * defaults over it as far as the item allows. The remaining tests go through the setters that take
 * a text and the getters that give it back, including unknown names and absent formats. The
 * current survey unit is shared by the whole process, so the test that changes it also sets it
 * back.
 */
#include "layout/CRynexProperty.h"
#include "layout/ItemCatalogue.h"
#include "platform/UnitLibrary.h"

#include <gtest/gtest.h>

TEST(Property, SetupCreatesTheFormatsTheCatalogueAsksFor)
{
    struct Case
    {
        int itemId;
        bool text, number, geo, time;
    };
    const Case cases[] = {
        {51, true, false, false, false},  {52, false, true, false, false}, {62, false, false, true, false},
        {63, false, false, true, false},  {71, false, false, false, true}, {0, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        CRynexProperty p;
        // True means that the format was made anew; the test for a changed id shows false when an
        // existing one is carried over.
        EXPECT_TRUE(p.SetupForItem(c.itemId, true)) << c.itemId;
        EXPECT_EQ(p.textFormat != nullptr, c.text) << c.itemId;
        EXPECT_EQ(p.nrFormat != nullptr, c.number) << c.itemId;
        EXPECT_EQ(p.geoFormat != nullptr, c.geo) << c.itemId;
        EXPECT_EQ(p.timeFormat != nullptr, c.time) << c.itemId;
        EXPECT_NE(p.translator, nullptr) << "every item has a translator";
    }
    CRynexProperty integer;
    integer.SetupForItem(52, true);
    EXPECT_EQ(integer.nrFormat->type, 1);
    EXPECT_EQ(integer.nrFormat->GetMask(), "%d");
    EXPECT_EQ(integer.GetDefaultFormatSpecifier(), "%d");
    CRynexProperty latitude, longitude;
    latitude.SetupForItem(62, true);
    longitude.SetupForItem(63, true);
    EXPECT_EQ(latitude.geoFormat->flags & CRynexGeoFormat::FlagLongitude, 0u);
    EXPECT_NE(longitude.geoFormat->flags & CRynexGeoFormat::FlagLongitude, 0u);
}

TEST(Property, PerItemDefaults)
{
    // Item 130 starts with three operators, and 3221225472 / 1024 / 1024 / 1024 is 3.
    CRynexProperty disk;
    disk.SetupForItem(130, true);
    EXPECT_EQ(disk.nrFormat->Format(3221225472.0), "3.00");

    CRynexProperty kp;
    kp.SetupForItem(421, true);
    EXPECT_EQ(kp.nrFormat->Format(1.23456), "1.235");

    // The default scales by 1000 and prints one decimal: 0.01234 becomes 12.34 and then "12.3".
    CRynexProperty pps;
    pps.SetupForItem(700, true);
    EXPECT_EQ(pps.nrFormat->Format(0.01234), "12.3");

    CRynexProperty monitor;
    monitor.SetupForItem(672, true);
    monitor.viewProperty = std::make_unique<CRynexViewProperty>();
    std::string text = "2";
    // Apply replaces the text in place and also writes the colours of the matching rule to the
    // view property. With a null view property, as for item 74 below, only the text changes.
    monitor.translator->Apply(text, monitor.viewProperty.get(), 0);
    EXPECT_EQ(text, "Alarm");
    EXPECT_EQ(monitor.viewProperty->translatedS52, 2);
    EXPECT_EQ(monitor.viewProperty->translatedRgb, 0x0000FF);

    CRynexProperty recording;
    recording.SetupForItem(74, true);
    text = "4";
    recording.translator->Apply(text, nullptr, 0);
    EXPECT_EQ(text, "Replaying");

    CRynexProperty ywd;
    ywd.SetupForItem(720, true);
    EXPECT_EQ(ywd.source, 3);
    EXPECT_NE(ywd.flags & CRynexProperty::FlagReferenceTrue, 0u);

    CRynexProperty rate;
    rate.SetupForItem(367, true);
    EXPECT_EQ(rate.unitType, 18);
    EXPECT_EQ(rate.unitFactor, 60.0);

    CRynexProperty height;
    height.SetupForItem(64, true); // a height with a datum choice but no geographic format
    EXPECT_EQ(height.GetHeightReferenceText(), "Chart");

    // With false as the second argument the number format is still created, but without the item's
    // operators.
    CRynexProperty noDefaults;
    noDefaults.SetupForItem(130, false);
    EXPECT_TRUE(noDefaults.nrFormat->operators.empty());
}

TEST(Property, ChangingTheIdKeepsFormatsOfTheSameKind)
{
    CRynexProperty p;
    p.SetupForItem(62, true);
    p.geoFormat->type = CRynexGeoFormat::TypeNmea;
    p.viewProperty = std::make_unique<CRynexViewProperty>();
    p.viewProperty->row = 4;
    EXPECT_FALSE(p.SetupForItem(63, true)) << "the geographic format was carried over";
    EXPECT_EQ(p.geoFormat->type, CRynexGeoFormat::TypeNmea);
    // The geographic format moves over whole, so the longitude flag stays clear here, although a
    // fresh setup of item 63 sets it.
    EXPECT_EQ(p.geoFormat->flags & CRynexGeoFormat::FlagLongitude, 0u) << "the latitude flag moves along";
    ASSERT_NE(p.viewProperty, nullptr);
    EXPECT_EQ(p.viewProperty->row, 4);

    CRynexProperty number;
    number.SetupForItem(53, true); // real
    // Both kinds live in nrFormat, so the pointer alone does not tell whether a format can be
    // kept.
    EXPECT_TRUE(number.SetupForItem(52, true)) << "integer and real number formats differ";
}

TEST(Property, DefaultsSourceIsApplied)
{
    // One source holds all four formats and can serve items of every kind; each target takes the
    // part that it has a format for.
    CRynexProperty defaults;
    defaults.textFormat = std::make_unique<CRynexTextFormat>();
    defaults.nrFormat = std::make_unique<CRynexNrFormat>();
    defaults.geoFormat = std::make_unique<CRynexGeoFormat>();
    defaults.timeFormat = std::make_unique<CRynexTimeFormat>();
    defaults.nrFormat->type = 5;
    defaults.geoFormat->type = CRynexGeoFormat::TypeDdd;
    defaults.timeFormat->type = CRynexTimeFormat::TypeHms3;
    defaults.flags = CRynexProperty::FlagApplyCmO | CRynexProperty::FlagDeskew;

    CRynexProperty target;
    target.SetupForItem(130, true);
    defaults.ApplyDefaultsTo(target, 130);
    EXPECT_EQ(target.nrFormat->type, 5);
    // Only the way of printing is taken over. If the source's empty operator list came along, a
    // disk size would print in bytes.
    EXPECT_EQ(target.nrFormat->operators.size(), 3u) << "the item's operators stay";

    CRynexProperty lat;
    lat.SetupForItem(62, true);
    defaults.ApplyDefaultsTo(lat, 62);
    EXPECT_EQ(lat.geoFormat->type, CRynexGeoFormat::TypeDdd);
    EXPECT_EQ(lat.geoFormat->flags & CRynexGeoFormat::FlagLongitude, 0u);

    // An age stays a time span, even though the defaults ask for a time of day.
    CRynexProperty age;
    age.SetupForItem(157, true);
    defaults.ApplyDefaultsTo(age, 157);
    EXPECT_EQ(age.timeFormat->type, CRynexTimeFormat::TypeTimeSpan);

    CRynexProperty cmo;
    cmo.SetupForItem(173, true); // offers apply C-O, not deskew
    defaults.ApplyDefaultsTo(cmo, 173);
    // Both flags are set in the defaults, but just the one that the item offers arrives.
    EXPECT_EQ(cmo.flags & (CRynexProperty::FlagApplyCmO | CRynexProperty::FlagDeskew), CRynexProperty::FlagApplyCmO);
}

TEST(Property, OptionTexts)
{
    CRynexProperty p;
    p.SetHeightReferenceText("vertical");
    // "vertical" is another name for the chart reference.
    EXPECT_EQ(p.flags, CRynexProperty::FlagHeightChart);
    p.SetHeightReferenceText("mean water level");
    EXPECT_EQ(p.GetHeightReferenceText(), "Mean Water Level");
    p.SetHeightReferenceText("survey");
    // The survey reference has no flag of its own; it is the state with all height flags clear.
    EXPECT_EQ(p.flags & CRynexProperty::HeightReferenceFlags, 0u);
    p.SetOrientationText("hdg+mru");
    EXPECT_EQ(p.GetOrientationText(), "Hdg+MRU");
    // The orientation was "Hdg+MRU" before, so this shows that an unknown text resets it instead
    // of leaving it alone.
    p.SetOrientationText("whatever");
    EXPECT_EQ(p.GetOrientationText(), "Hdg");
    p.SetReferenceText("TRUE");
    EXPECT_EQ(GetReferenceText(p.flags & CRynexProperty::FlagReferenceTrue), "True");
}

TEST(Property, UnitsAndUnitTexts)
{
    // The factors count from the current survey unit: 1000 for millimetres holds only while that
    // is metres.
    UnitLib::SetUnit(UnitLib::kMeters);
    CRynexProperty p;
    p.SetUnitByName("knots");
    EXPECT_EQ(p.unitType, 8);
    EXPECT_DOUBLE_EQ(p.unitFactor, UnitLib::UnitsToKnots(1.0));
    p.SetUnitByName("Millimeters");
    EXPECT_DOUBLE_EQ(p.unitFactor, 1000.0);
    p.SetUnitByName("furlongs");
    EXPECT_EQ(p.unitType, 0);
    EXPECT_EQ(p.unitFactor, 1.0);
    // The superscript two is a single byte, B2, as in Latin-1, not its two bytes in UTF-8.
    p.SetUnitByName("Meters/Second\xB2");
    EXPECT_EQ(p.unitType, 22);

    p.unitType = 3;
    EXPECT_EQ(p.GetUnitText(), "Meters");
    p.unitType = 30;
    EXPECT_EQ(p.GetUnitText(), "");
    // Type 0 names no unit of its own, so its text changes with the survey unit without a call on
    // the property.
    p.unitType = 0;
    EXPECT_EQ(p.GetUnitText(), UnitLib::GetUnitName());
    UnitLib::SetUnit(UnitLib::kFeet);
    EXPECT_EQ(p.GetUnitText(), UnitLib::GetUnitName(UnitLib::kFeet)) << "follows the current survey unit";
    UnitLib::SetUnit(UnitLib::kMeters);

    EXPECT_EQ(GetStaleModeName(0), "[Use Last Known Value]");
    EXPECT_EQ(GetStaleModeName(2), "User Defined Text");
    EXPECT_EQ(GetStaleModeName(3), "");
    EXPECT_EQ(GetStaleModeName(-1), "");
}

TEST(Property, FormatAccessors)
{
    CRynexProperty p;
    p.SetupForItem(71, true);
    EXPECT_EQ(p.GetTimeAccuracy(), 3);
    // Names and numbers share one zone value: "ud" is held as 15 and "Local" as -14, while "-5" is
    // read as a number.
    p.SetZoneText("ud");
    EXPECT_EQ(p.GetZone(), 15);
    EXPECT_EQ(p.GetZoneText(), "UD");
    p.SetZoneText("Local");
    EXPECT_EQ(p.GetZone(), -14);
    EXPECT_EQ(p.GetZoneText(), "Local");
    p.SetZoneText("-5");
    EXPECT_EQ(p.GetZoneText(), "-5");
    p.SetTimeOffsetText("-3600");
    // The offset is written with at least one decimal and with more where the value has them.
    EXPECT_EQ(p.GetTimeOffsetText(), "-3600.0");
    p.SetTimeOffsetText("1.25");
    EXPECT_EQ(p.GetTimeOffsetText(), "1.25");
    p.SetFormatTypeByShortName("ogp");
    EXPECT_EQ(p.GetFormatTypeShortName(), "OGP");
    // A mode beyond the known types is not stored but becomes type 0; the number format below does
    // the same with 9.
    p.SetSubMode(16);
    EXPECT_EQ(p.timeFormat->type, 0);

    CRynexProperty n;
    n.SetupForItem(53, true);
    n.SetSubMode(9);
    EXPECT_EQ(n.nrFormat->type, 0);
    EXPECT_EQ(n.GetDefaultFormatSpecifier(), "%.2lf");
    // A property that was never set up has no formats, and the getters must answer with -1 or an
    // empty text.
    CRynexProperty none;
    EXPECT_EQ(none.GetTimeAccuracy(), -1);
    EXPECT_EQ(none.GetFormatTypeShortName(), "");
    none.AddTranslation("a", "b"); // no translator: nothing happens
    EXPECT_FALSE(none.HasTranslatorRules());
}
