/*
 * Translates the short English names of calculation parameters into what a catalog needs to
 * present them: a Spanish name and description, a value type, a range, and a flag that marks band
 * levels. The rows sit in one constant table, private to this source, and a single accessor hands
 * it out by reference. Nothing here searches the table or checks a value against its range; that
 * is left to the caller. The catalog test looks parameters up by the same Spanish texts, such as
 * "Precio", "Periodo lento" and "Banda superior", so rewording a row can reach further than the
 * display.
 */
#include "catalogo_incorporado.h"

namespace orv::catalogo {

namespace {

constexpr BYTE L = PARAM_TIPO_LONG, D = PARAM_TIPO_DOUBLE, P = PARAM_TIPO_PRICE;
// Common wide bound for values with no natural limit, used as the top of a range and, negated, as
// the bottom for band levels. It is a double, and brace initialization would refuse to narrow it
// to an integer, so the limit columns have to be floating point even in rows of a whole-number
// type.
constexpr double kGrande = 1000000.0;

// Columns: key, Spanish name, description, type, lowest value, highest value, band flag. Spellings
// are listed one by one: "b1", "band1" and "band 1" have a row each with the same texts, so a
// change to one must be repeated in the others. The lower limit carries meaning: "lag" starts at 1
// but "shift" accepts 0, and "unused" runs from 0 to 0, which leaves 0 as its only value. TRUE
// belongs to levels that are also drawn: in the catalog test the RSI has the input "Banda
// superior" and the output "Línea banda superior".
const std::vector<tagVOCABLO> kVocabulario = {
    // Periods and counts of bars.
    {"n", "Periodo", "Número de barras del cálculo", L, 1, 1000, FALSE},
    {"period", "Periodo", "Número de barras del cálculo", L, 1, 1000, FALSE},
    {"fast", "Periodo rápido", "Barras de la media rápida", L, 1, 1000, FALSE},
    {"slow", "Periodo lento", "Barras de la media lenta", L, 1, 1000, FALSE},
    {"fast period", "Periodo rápido", "Barras de la media rápida", L, 1, 1000, FALSE},
    {"slow period", "Periodo lento", "Barras de la media lenta", L, 1, 1000, FALSE},
    {"signal", "Periodo de la señal", "Barras de la media de la señal", L, 1, 1000, FALSE},
    {"slowing", "Ralentización", "Barras que suavizan %K", L, 1, 1000, FALSE},
    {"d", "Periodo %D", "Barras de la media de %K", L, 1, 1000, FALSE},
    {"short period", "Periodo corto", "Barras de la media corta", L, 1, 1000, FALSE},
    {"long period", "Periodo largo", "Barras de la media larga", L, 1, 1000, FALSE},
    {"filter period", "Periodo del filtro", "Barras del filtro vertical horizontal", L, 1, 1000, FALSE},
    {"sum period", "Periodo de la suma", "Barras de la suma", L, 1, 1000, FALSE},
    {"sum", "Periodo de la suma", "Barras de la suma", L, 1, 1000, FALSE},
    {"average period", "Periodo de la media", "Barras de la media", L, 1, 1000, FALSE},
    {"average", "Periodo de la media", "Barras de la media", L, 1, 1000, FALSE},
    {"first average", "Primera media", "Barras de la primera media", L, 1, 1000, FALSE},
    {"second average", "Segunda media", "Barras de la segunda media", L, 1, 1000, FALSE},
    {"average1", "Media 1", "Barras de la primera media", L, 1, 1000, FALSE},
    {"average2", "Media 2", "Barras de la segunda media", L, 1, 1000, FALSE},
    {"m1", "Media 1", "Barras de la primera media", L, 1, 1000, FALSE},
    {"m2", "Media 2", "Barras de la segunda media", L, 1, 1000, FALSE},
    {"na", "Periodo 1", "Barras de la primera media", L, 1, 1000, FALSE},
    {"nb", "Periodo 2", "Barras de la segunda media", L, 1, 1000, FALSE},
    {"nc", "Periodo 3", "Barras de la tercera media", L, 1, 1000, FALSE},
    {"rate-of-change period", "Periodo de la tasa", "Barras de la tasa de cambio", L, 1, 1000, FALSE},
    {"lag", "Desfase", "Barras de desfase", L, 1, 1000, FALSE},
    {"comparison lag", "Desfase de comparación", "Barras de desfase de la comparación", L, 1, 1000, FALSE},
    {"shift", "Desplazamiento", "Barras de desplazamiento", L, 0, 1000, FALSE},
    {"block", "Bloque", "Barras de cada bloque", L, 1, 1000, FALSE},
    {"averages", "Número de medias", "Medias sucesivas", L, 1, 10, FALSE},
    {"weight", "Peso", "Peso de la última barra", L, 1, 100, FALSE},
    // Price fields and methods.
    {"field", "Precio", "Campo del precio", P, 0, 9, FALSE},
    {"short field", "Precio corto", "Campo del precio de la media corta", P, 0, 9, FALSE},
    {"long field", "Precio largo", "Campo del precio de la media larga", P, 0, 9, FALSE},
    {"method", "Método", "Método de la media", L, 0, 9, FALSE},
    {"short method", "Método corto", "Método de la media corta", L, 0, 9, FALSE},
    {"long method", "Método largo", "Método de la media larga", L, 0, 9, FALSE},
    {"kind", "Tipo de banda", "Tipo de la banda", L, 0, 9, FALSE},
    {"unused", "Reservado", "Sin uso", L, 0, 0, FALSE},
    // Values.
    {"width", "Anchura", "Anchura de la banda", D, 0, kGrande, FALSE},
    {"factor", "Factor", "Factor de escala", D, 0, kGrande, FALSE},
    {"base", "Base", "Valor inicial del índice", L, 1, kGrande, FALSE},
    {"volume divisor", "Divisor del volumen", "Divisor del volumen", L, 1, 1000000000, FALSE},
    {"scale", "Escala", "Factor de escala", L, 1, kGrande, FALSE},
    {"reversal", "Giro", "Porcentaje mínimo de giro", D, 0, 100, FALSE},
    {"step", "Paso", "Incremento del factor de aceleración", D, 0, 1, FALSE},
    {"maximum", "Máximo", "Factor de aceleración máximo", D, 0, 1, FALSE},
    {"limit", "Límite", "Movimiento límite", D, 0, kGrande, FALSE},
    {"point value", "Valor del punto", "Valor de un punto de precio", D, 0, kGrande, FALSE},
    {"margin", "Margen", "Margen requerido", L, 0, 1000000000, FALSE},
    {"commission", "Comisión", "Comisión por operación", D, 0, kGrande, FALSE},
    {"distance", "Distancia", "Distancia a la recta", D, 0, kGrande, FALSE},
    {"A", "Valor A", "Primer valor del rango", L, -1000000000, 1000000000, FALSE},
    {"B", "Valor B", "Segundo valor del rango", L, -1000000000, 1000000000, FALSE},
    {"p1", "Porcentaje 1", "Primer nivel en porcentaje", D, 0, 100, FALSE},
    {"p2", "Porcentaje 2", "Segundo nivel en porcentaje", D, 0, 100, FALSE},
    {"p3", "Porcentaje 3", "Tercer nivel en porcentaje", D, 0, 100, FALSE},
    {"level1", "Nivel 1", "Primer nivel del bloque", D, 0, 1, FALSE},
    {"level2", "Nivel 2", "Segundo nivel del bloque", D, 0, 1, FALSE},
    {"level3", "Nivel 3", "Tercer nivel del bloque", D, 0, 1, FALSE},
    // Band levels: each one is a band line of the class.
    {"band", "Banda", "Nivel de la banda", D, -kGrande, kGrande, TRUE},
    {"upper", "Banda superior", "Nivel de la banda superior", D, -kGrande, kGrande, TRUE},
    {"lower", "Banda inferior", "Nivel de la banda inferior", D, -kGrande, kGrande, TRUE},
    {"upper band", "Banda superior", "Nivel de la banda superior", D, -kGrande, kGrande, TRUE},
    {"lower band", "Banda inferior", "Nivel de la banda inferior", D, -kGrande, kGrande, TRUE},
    {"b1", "Banda 1", "Nivel de la primera banda", D, -kGrande, kGrande, TRUE},
    {"b2", "Banda 2", "Nivel de la segunda banda", D, -kGrande, kGrande, TRUE},
    {"b3", "Banda 3", "Nivel de la tercera banda", D, -kGrande, kGrande, TRUE},
    {"band1", "Banda 1", "Nivel de la primera banda", D, -kGrande, kGrande, TRUE},
    {"band2", "Banda 2", "Nivel de la segunda banda", D, -kGrande, kGrande, TRUE},
    {"band3", "Banda 3", "Nivel de la tercera banda", D, -kGrande, kGrande, TRUE},
    {"band 1", "Banda 1", "Nivel de la primera banda", D, -kGrande, kGrande, TRUE},
    {"band 2", "Banda 2", "Nivel de la segunda banda", D, -kGrande, kGrande, TRUE},
    {"band 3", "Banda 3", "Nivel de la tercera banda", D, -kGrande, kGrande, TRUE},
};

}  // namespace

// Returns the table itself, not a copy, so references to its rows stay good while the program
// runs. The vector is filled during static initialization; a static initializer in another source
// must not call this, because the order between sources is not fixed and the table might not be
// built yet.
const std::vector<tagVOCABLO>& Vocabulario() { return kVocabulario; }

}  // namespace orv::catalogo
