// The reader's fixed name tables: legacy and ESRI datum names to EPSG ones,
// EPSG Helmert parameter names to WKT keywords, and the projection methods
// whose CRSs the CRS listing leaves out. All lookups are by exact key.

#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/wkt_keywords.h"

namespace Kve::geo2
{

// Loads the constant lookup tables into the dataset reader and offers the datum name lookup that
// uses them. The datum aliases are split into a legacy and an ESRI table, which aliased_datum_name
// tries in that order. The parameter aliases serve the transformation writers, which swap an EPSG
// parameter name for its WKT keyword in the PARAM_MT form. The tables have to be filled before any
// of these lookups: a missing entry is not an error there, so names would simply pass through
// untranslated.
void epsg_dataset::fill_name_tables()
{
    // Legacy datum names of older survey records.
    static const std::pair<const char*, const char*> legacy[] = {
        {"Ireland TM 1965", "Geodetic Datum of 1965"},
        {"Amoco Trinidad", "Naparima 1955"},
        {"Australia AGD 1966", "Australian Geodetic Datum 1966"},
        {"Camacupa Angola", "Camacupa"},
        {"Cape Arc 1950", "Arc 1950"},
        {"Dutch Datum (RD)", "Amersfoort"},
        {"Bellevue IGN", "Bellevue"},
        {"Naparima", "Naparima 1972"},
        {"New Zealand 1949", "New Zealand Geodetic Datum 1949"},
        {"OS GB 1936", "OSGB 1936"},
        {"OS GB 1970", "OSGB 1970 (SN)"},
        {"South America 1969", "South American Datum 1969"},
        {"Tristan Astro 1968", "Tristan 1968"},
        {"Christmas Island", "Christmas Island Datum 1985"},
        {"Yof Astro 1967", "Yoff"},
        {"ETRS89 (EUREF89)", "European Terrestrial Reference System 1989"},
        {"Amer. Samoa 1962", "American Samoa 1962"},
        {"Antigua Astro 1943", "Antigua 1943"},
        {"Ascension 1958", "Ascension Island 1958"},
        {"Australia AGD 1984", "Australian Geodetic Datum 1984"},
        {"Australia GDA 1994", "Geocentric Datum of Australia 1994"},
        {"Austria MGI", "Militar-Geographische Institut"},
        {"Ayabelle", "Ayabelle Lighthouse"},
        {"Azores Meteo 1939", "Azores Occidental Islands 1939"},
        {"Azores Sao Braz", "Azores Oriental 1940"},
        {"Batavia (Djakarta)", "Batavia (Jakarta)"},
        {"Belgium 1950", "Reseau National Belge 1950"},
        {"Belgium 1972", "Reseau National Belge 1972"},
        {"Bogota", "Bogota 1975"},
        {"Kusaie Astro 1951", "Kusaie 1951"},
        {"Cayman LC5 1961", "Sister Islands Geodetic Datum 1961"},
        {"Chatham Astro 1971", "Chatham Islands Datum 1971"},
        {"China GDZ 1980", "Xian 1980"},
        {"Chua Astro", "Chua"},
        {"Cocos Anna 1 1965", "Cocos Islands 1965"},
        {"Corrego Alegre", "Corrego Alegre 1961"},
        {"Czech. S-JTSK", "System Jednotne Trigonometricke Site Katastralni"},
        {"Finland KKJ 1970", "Kartastokoordinaattijarjestelma (1966)"},
        {"Glonass PZ90", "Parametrop Zemp 1990"},
        {"Greek GRS 1987", "Greek Geodetic Reference System 1987"},
        {"Hartebeesthoek1994", "Hartebeesthoek94"},
        {"Hjörsey 1955", "Hjorsey 1955"},
        {"Hungarian HD 1972", "Hungarian Datum 1972"},
        {"Hu-Tzu-Shan", "Hu Tzu Shan 1950"},
        {"Indian India Nepal", "Nepal 1981"},
        {"Indonesian 1974", "Indonesian Datum 1974"},
        {"Iraq Kuwait 1992", "Iraq-Kuwait Boundary Datum 1992"},
        {"IwoJima Astro 1945", "Iwo Jima 1945"},
        {"Johnston 1961", "Johnston Island 1961"},
        {"Kerguelen 1949", "IGN 1962 Kerguelen"},
        {"Malaysia GDM 2000", "Geodetic Datum of Malaysia 2000"},
        {"Lisbon D73", "Lisbon 1937"},
        {"Lithuania LKS 1994", "Lithuania 1994 (ETRS89)"},
        {"Luxembourg NT", "Luxembourg 1930"},
        {"Madrid 1870", "Madrid 1870 (Madrid)"},
        {"Marcus Astro 1952", "Marcus Island 1952"},
        {"Martinique", "Martinique 1938"},
        {"Mayotte Combani", "Combani 1950"},
        {"Midway Astro 1961", "Midway 1961"},
        {"New French NTF", "Nouvelle Triangulation Francaise"},
        {"North Sahara 1959", "Nord Sahara 1959"},
        {"Oman 1993", "PDO Survey Datum 1993"},
        {"Portugal 1973", "Datum 73"},
        {"Rauenberg", "Rauenberg Datum/83"},
        {"Romania 1933", "Dealul Piscului 1933"},
        {"Romania 1970", "Dealul Piscului 1970"},
        {"S-42 Pulkovo 1942", "Pulkovo 1942"},
        {"Samoa Islands 1962", "American Samoa 1962"},
        {"Singapore", "SVY21"},
        {"St.Helena DOS 71/4", "St. Helena 1971"},
        {"Stockholm RT 1938", "Stockholm 1938"},
        {"Stockholm RT 1990", "Rikets koordinatsystem 1990"},
        {"Swiss CH1903+", "CH1903+"},
        {"Swiss CHTRF95", "Swiss Terrestrial Reference Frame 1995"},
        {"Tern Astro 1961", "Tern Island 1961"},
        {"Yemen 1996", "Yemen National Geodetic Network 1996"},
        {"SIRGAS 2000", "Sistema de Referencia Geocentrico para las AmericaS 2000"},
        {"SIRGAS 1995", "Sistema de Referencia Geocentrico para America del Sur 1995"},
    };
    // Keys must match to the last character, spaces and punctuation included: "OS GB 1936" is a
    // key, "OSGB 1936" is its result. Several keys may share one result, as "Amer. Samoa 1962" and
    // "Samoa Islands 1962" do, so the table cannot be turned round to get a legacy name back.
    // "Hjörsey 1955" holds a non-ASCII letter and matches only a name in the same encoding as this
    // source text.
    for (const auto& [key, value] : legacy)
        m_datum_aliases.emplace(key, value);

    namespace kw = wkt::keywords;
    // The keys have to be spelled exactly as parameter_key returns them, capital "OF" included,
    // because the writers look that result up unchanged. A misspelt key raises no error; the EPSG
    // name then goes into the text instead of the keyword. The second member points at the shared
    // keyword strings, so the spelling of a keyword is kept in one place.
    const std::pair<const char*, const std::string*> parameters[] = {
        {"X_Axis_Translation", &kw::dx},
        {"Y_Axis_Translation", &kw::dy},
        {"Z_Axis_Translation", &kw::dz},
        {"X_Axis_Rotation", &kw::ex},
        {"Y_Axis_Rotation", &kw::ey},
        {"Z_Axis_Rotation", &kw::ez},
        {"Scale_Difference", &kw::ppm},
        {"Ordinate_1_OF_Evaluation_Point", &kw::cx},
        {"Ordinate_2_OF_Evaluation_Point", &kw::cy},
        {"Ordinate_3_OF_Evaluation_Point", &kw::cz},
        {"Rate_OF_Change_OF_X_Axis_Translation", &kw::rate_dx},
        {"Rate_OF_Change_OF_Y_Axis_Translation", &kw::rate_dy},
        {"Rate_OF_Change_OF_Z_Axis_Translation", &kw::rate_dz},
        {"Rate_OF_Change_OF_X_Axis_Rotation", &kw::rate_ex},
        {"Rate_OF_Change_OF_Y_Axis_Rotation", &kw::rate_ey},
        {"Rate_OF_Change_OF_Z_Axis_Rotation", &kw::rate_ez},
        {"Rate_OF_Change_OF_Scale_Difference", &kw::rate_ppm},
        {"Parameter_Reference_Epoch", &kw::t_0},
        {"Transformation_Reference_Epoch", &kw::t_trans},
    };
    // The pointer is followed here, so the table receives the keyword's text and not its address.
    for (const auto& [key, value] : parameters)
        m_parameter_aliases.emplace(key, *value);

    // Datum names of ESRI projection files.
    static const std::pair<const char*, const char*> esri[] = {
        {"D_North_American_1983_CSRS98", "NAD83 Canadian Spatial Reference System"},
        {"D_Swiss_TRF_1995", "Swiss Terrestrial Reference Frame 1995"},
        {"D_North_American_1983_HARN", "NAD83 (High Accuracy Reference Network)"},
        {"D_NAD_1983_NSRS2007", "NAD83 (National Spatial Reference System 2007)"},
        {"D_NAD_1983_2011", "NAD83 (National Spatial Reference System 2011)"},
        {"D_NAD_1983_PA11", "NAD83 (National Spatial Reference System PA11)"},
        {"D_NAD_1983_MA11", "NAD83 (National Spatial Reference System MA11)"},
        {"D_European_1950_ED77", "European Datum 1950(1977)"},
        {"D_S_JTSK", "System Jednotne Trigonometricke Site Katastralni"},
        {"D_Yemen_NGN_1996", "Yemen National Geodetic Network 1996"},
        {"D_NZGD_2000", "New Zealand Geodetic Datum 2000"},
        {"D_SIRGAS", "Sistema de Referencia Geocentrico para las AmericaS 2000"},
        {"D_Pulkovo_1942_Adj_1983", "Pulkovo 1942(83)"},
        {"D_Pulkovo_1942_Adj_1958", "Pulkovo 1942(58)"},
        {"D_Australian_1966", "Australian Geodetic Datum 1966"},
        {"D_Australian_1984", "Australian Geodetic Datum 1984"},
        {"D_Lisbon", "Lisbon 1937"},
        {"D_Belge_1950", "Reseau National Belge 1950"},
        {"D_Bogota", "Bogota 1975"},
        {"D_European_1950", "European Datum 1950"},
        {"D_European_1987", "European Datum 1987"},
        {"D_Hungarian_1972", "Hungarian Datum 1972"},
        {"D_Indonesian_1974", "Indonesian Datum 1974"},
        {"D_Provisional_S_American_1956", "Provisional South American Datum 1956"},
        {"D_Mporaloko", "M'poraloko"},
        {"D_North_American_1927", "North American Datum 1927"},
        {"D_North_American_Michigan", "NAD27 Michigan"},
        {"D_North_American_1983", "North American Datum 1983"},
        {"D_South_American_1969", "South American Datum 1969"},
        {"D_Belge_1972", "Reseau National Belge 1972"},
        {"D_NAD_1927_Definition_1976", "North American Datum 1927 (1976)"},
        {"D_NAD_1927_CGQ77", "North American Datum 1927 (CGQ77)"},
        {"D_RGFG_1995", "Reseau Geodesique Francais Guyane 1995"},
        {"D_RGR_1992", "Reseau Geodesique de la Reunion 1992"},
        {"D_European_1979", "European Datum 1979"},
        {"D_SIRGAS_2000", "Sistema de Referencia Geocentrico para las AmericaS 2000"},
    };
    // These keys all start with "D_" and no legacy key does, so the two datum tables cannot
    // compete for a name. Here too several keys may lead to one datum: "D_SIRGAS" and
    // "D_SIRGAS_2000" give the same name.
    for (const auto& [key, value] : esri)
        m_esri_datum_aliases.emplace(key, value);

    // The assignment replaces the whole set, so filling the tables again does not pile up codes.
    // Being listed here does not stop a method from being handled elsewhere: 1041, 1042, 1043,
    // 9816 and 9819 still have their own groups when parameter codes are chosen. None of these
    // codes has a fixed projection name, so their names come from the dataset's method names.
    m_skipped_projection_method_codes = {1041, 1042, 1043, 1052, 9816, 9819, 9827,
                                         9831, 9832, 9834, 9835, 9836, 9837, 9838};
}

// Translates in a single step; the result is not looked up again. "D_Bogota" is missing from the
// legacy table, is found in the ESRI one and gives "Bogota 1975", while the legacy key "Bogota"
// reaches the same name in the first lookup.
std::string epsg_dataset::aliased_datum_name(const std::string& name) const
{
    if (const auto found = m_datum_aliases.find(name); found != m_datum_aliases.end())
        return found->second;
    if (const auto found = m_esri_datum_aliases.find(name); found != m_esri_datum_aliases.end())
        return found->second;
    // A name in neither table comes back unchanged, so callers can pass names that are already
    // EPSG's, such as "Amersfoort". They cannot tell from the result alone whether an alias was
    // applied or the name was unknown.
    return name;
}

// The order of the arguments matters: the text to search comes first, the part to look for second.
// Letter case counts, and an empty part is found in any text, even an empty one.
bool text_contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace Kve::geo2
