// The demonstration's news: the items of a day, and their publication as their time comes.
#include "livaro/noticias.h"

#include "base/fsys.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace orv::livaro {

namespace fs = std::filesystem;

namespace {

// Minutes of the day (GMT).
constexpr int kMinutosDia = 24 * 60;
// The first item of a day comes within this many minutes of midnight; each one after it, between
// kHuecoMinimo and kHuecoMinimo + kHuecoVariable - 1 minutes after the one before.
constexpr int kPrimerHueco = 8;
// With at least 4 minutes between items a day holds at most 360 of them (times 0, 4, 8 up to
// 1436), so the place of an item fits the three digits of the file name and the thousand ids
// reserved for the day. A gap of 1 minute would break both.
constexpr int kHuecoMinimo = 4;
// Hasta(13) gives 0 to 12, so the gap runs from 4 to 16 minutes.
constexpr int kHuecoVariable = 13;
// The day's one urgent item falls within the European session.
constexpr int kUrgenteDesde = 8 * 60, kUrgenteHasta = 16 * 60 + 30;
// Escribir builds names with this prefix and EsArchivoMuestra recognises them by it. After a
// change, files already in a folder under the old prefix would no longer be cleared by Publicar,
// and SoloMuestras would take them for the user's.
constexpr const char* kPrefijoArchivo = "muestra-";
// How many times an item is drawn again while its headline has been told that day, and the
// minutes before a kind of item comes again.
constexpr int kIntentosTitular = 12;
// A kind told at minute 600 is free again from minute 720.
constexpr int kReposo = 120;
// The companies and places told last, which the next items leave aside when they can.
constexpr std::size_t kRecientes = 6;

// The companies whose news the items tell, with the name they carry in them.
struct Empresa {
  // The full symbol code, written as it stands on the Empresa line. The record drops its first six
  // characters, so 010001SAN becomes SAN.
  const char* codigo;
  // Replaces {e} in the texts, and is also the key by which a company counts as told lately. Views
  // of it are kept in the recent list, which works because the literal lives as long as the
  // program.
  const char* nombre;
};
// The draw takes the length from the array, so a company can be added here alone. It does change
// the outcome of the draws, however: the same day and seed then give other texts, while times,
// file names and ids stay, because those are fixed before a table is consulted.
const Empresa kEspanolas[] = {
    {"010001SAN", "Banco Santander"}, {"010001BBVA", "BBVA"},       {"010001TEF", "Telefónica"},
    {"010001ITX", "Inditex"},         {"010001IBE", "Iberdrola"},   {"010001REP", "Repsol"},
    {"010001CABK", "CaixaBank"},      {"010001ELE", "Endesa"},      {"010001FER", "Ferrovial"},
    {"010001AENA", "Aena"},           {"010001MAP", "Mapfre"},
};
// Drawn from for the kAmericana kinds. The list is short against the six names remembered, which
// is one reason why Elegir limits its redraws.
const Empresa kAmericanas[] = {
    {"010096AAPL", "Apple"},       {"010096MSFT", "Microsoft"},        {"010096IBM", "IBM"},
    {"010096JPM", "JPMorgan Chase"}, {"010096KO", "Coca-Cola"},        {"010096PG", "Procter & Gamble"},
    {"010096XOM", "Exxon Mobil"},
};

// The cities the general, sport, culture and other news happen in, and the ports among them.
const char* const kPuertos[] = {"Barcelona", "Valencia", "Algeciras", "Bilbao",    "Vigo",   "Gijón",
                                "Santander", "Málaga",   "Alicante",  "Cartagena", "Huelva", "Tarragona"};
// Several names stand in both lists. The recent names are compared by their text, so a place told
// as a port is also left aside as a city.
const char* const kCiudades[] = {"Madrid",  "Barcelona", "Valencia", "Sevilla",   "Bilbao",   "Zaragoza",
                                 "Málaga",  "Murcia",    "Palma",    "Valladolid", "Vigo",     "Gijón",
                                 "Granada", "Alicante",  "Córdoba",  "Santander",  "Pamplona", "Salamanca"};

// Chooses where the company comes from: kSinEmpresa takes the code of the template itself, the
// other two draw from kEspanolas or kAmericanas. A text with {e} needs one of those two, since
// Rellenar leaves the mark in place when no company was drawn.
enum Grupo { kSinEmpresa, kEspanola, kAmericana };

// One kind of item. In the headline and the story, {e} is the company's name, {p} a percentage
// (one decimal, written as the item's language writes it), {n} a small whole number, {m} a larger
// one, {c} a city and {q} a port (also in the region). A kind that tells of a company or a place
// ({e}, {c}, {q}) may come again, of another, after a rest; any other comes once a day.
struct Plantilla {
  // Used without a range check, so it must be 0 or 1 while there are two built-in agencies.
  int agencia;          // index into kAgenciasIncorporadas
  // A range cannot run past midnight, because the test is a plain desde <= t < hasta. A kind for
  // both late evening and early morning needs two entries or the whole day, H(0) to H(24).
  int desde, hasta;     // the minutes of the day (GMT) when it may come, [desde, hasta)
  // Goes to the Tipo line unchanged, and marks in it are not replaced.
  const char* tipo;
  // Passes through Rellenar like the headline, so it names the same city or port as the story.
  const char* region;
  // Besides filling the Idioma line it decides the decimal sign: "EN" gets a point, any other
  // value a comma.
  const char* idioma;
  Grupo grupo;
  // Ignored when a company was drawn. It may be an empty string but not null, because Escribir
  // joins it to a std::string.
  const char* empresa;  // the company's code when it names no company of a group (may be empty)
  // Must stay on one line, since it becomes the value of a header line. Its marks also decide
  // whether the kind may come again the same day, and its filled text is what is compared to avoid
  // telling a headline twice.
  const char* titular;
  // A single line break only wraps the text. Two in a row start a new paragraph.
  const char* historia;  // paragraphs separated by an empty line
};

// Turns a clock time into the minute of the day: H(16, 35) is 995, and H(24) is 1440, the
// exclusive end of the day.
constexpr int H(int h, int m = 0) { return h * 60 + m; }

// The address of an entry is its identity during a day: the last kind told and the minute of last
// use are kept by pointer. The order counts too, as a draw picks by position among the kinds that
// fit, so moving or adding an entry changes the texts a given day and seed produce. Entries open
// from H(0) to H(24) with a place in the headline keep a candidate available at every minute.
const Plantilla kPlantillas[] = {
    // Asia and the night
    {1, H(0), H(7), "ECO", "Asia", "EN", kSinEmpresa, "010010.SX5E",
     "Asian shares mixed as investors weigh Chinese trade figures",
     "Stock markets in the region traded without a common direction after the latest trade figures,\n"
     "which showed exports growing {p}% on the year.\n"},
    {0, H(6), H(8), "ECO", "Japón", "ES", kSinEmpresa, "",
     "El Nikkei cierra con un avance del {p} % impulsado por los exportadores",
     "La bolsa de Tokio terminó la sesión en positivo gracias a las compañías exportadoras, favorecidas\n"
     "por la debilidad del yen frente al dólar.\n"},
    {1, H(0, 30), H(5, 30), "ECO", "Japón", "EN", kSinEmpresa, "",
     "Tokyo stocks climb {p}% as exporters gain",
     "The Nikkei average rose in the morning session, helped by a weaker yen.\n"},
    {1, H(0), H(7), "GEN", "Asia", "ES", kSinEmpresa, "",
     "El banco central de Australia mantiene los tipos de interés sin cambios",
     "La entidad ha decidido dejar el precio del dinero donde estaba y repite que vigilará la\n"
     "evolución de los precios en los próximos meses.\n"},
    // Before Europe opens
    {0, H(5, 30), H(8), "ECO", "España", "ES", kSinEmpresa, "010001.IBEX",
     "Los futuros del Ibex 35 anticipan una apertura con ligeras subidas",
     "Los contratos sobre el selectivo apuntan a un comienzo de sesión moderadamente positivo, en\n"
     "línea con el resto de plazas europeas.\n\n"
     "Los operadores estarán pendientes de la agenda macroeconómica de la mañana.\n"},
    {1, H(5, 30), H(8), "ECO", "Europa", "EN", kSinEmpresa, "010010.GDAXI",
     "European futures point to a firmer open after gains on Wall Street",
     "Futures on the main European indices traded higher before the open, following the advance of\n"
     "the US markets in the previous session.\n"},
    {0, H(6), H(9), "ECO", "España", "ES", kEspanola, "",
     "{e} presenta hoy sus resultados trimestrales antes de la apertura",
     "La compañía publicará sus cuentas del trimestre antes del inicio de la sesión. Los analistas\n"
     "esperan un crecimiento del beneficio cercano al {p} %.\n"},
    // The European session
    {0, H(8), H(9, 30), "ECO", "España", "ES", kSinEmpresa, "010001.IBEX",
     "La bolsa española abre con ligeras subidas antes del dato de inflación",
     "El selectivo abrió la sesión con un avance moderado, apoyado en la banca y en las\n"
     "compañías de infraestructuras, mientras los inversores esperan la publicación del dato\n"
     "adelantado de precios de consumo.\n\n"
     "Los operadores señalan que el volumen es reducido en los primeros compases.\n"},
    {1, H(8, 10), H(10), "ECO", "España", "ES", kEspanola, "",
     "{e} lidera las ganancias del Ibex 35 en la primera hora",
     "El valor avanza un {p} % en los primeros compases de la sesión, en una jornada de subidas\n"
     "moderadas para el conjunto del mercado.\n"},
    {0, H(8), H(15, 30), "ECO", "España", "ES", kEspanola, "",
     "{e} sube un {p} % tras una mejora de recomendación",
     "La entidad ha elevado su recomendación sobre la compañía y su precio objetivo, lo que ha\n"
     "impulsado al valor en el mercado continuo.\n\n"
     "El volumen negociado duplica ya la media de las últimas sesiones.\n"},
    {1, H(8), H(15, 30), "ECO", "España", "ES", kEspanola, "",
     "{e} cae un {p} % lastrada por la toma de beneficios",
     "El valor cede terreno tras las subidas de las últimas jornadas, en un mercado que no encuentra\n"
     "una dirección clara.\n"},
    {1, H(8), H(16), "ECO", "España", "ES", kEspanola, "",
     "Los analistas elevan el precio objetivo de {e}",
     "Dos casas de análisis han revisado al alza su valoración de la compañía después de la\n"
     "presentación de su plan estratégico, que prevé una reducción gradual de la deuda.\n"},
    {0, H(8), H(16), "ECO", "España", "ES", kEspanola, "",
     "{e} anuncia un programa de recompra de acciones de {m} millones",
     "El consejo de administración ha aprobado la recompra, que se ejecutará en los próximos\n"
     "{n} meses y tiene como fin amortizar las acciones adquiridas.\n"},
    {1, H(8), H(16), "ECO", "Europa", "EN", kSinEmpresa, "010010.SX5E",
     "European shares edge up as banks recover from early losses",
     "The region's benchmark index rose {p}% by mid-morning, with banks and insurers recovering the\n"
     "ground they lost at the open.\n"},
    {0, H(8, 30), H(12), "ECO", "España", "ES", kSinEmpresa, "",
     "El Tesoro coloca {m} millones en letras a doce meses",
     "La subasta se ha resuelto en la parte alta del rango previsto, con una demanda que ha superado\n"
     "en {n} veces el importe adjudicado.\n"},
    {0, H(8), H(14), "ECO", "España", "ES", kSinEmpresa, "",
     "La prima de riesgo se estrecha hasta los {n}0 puntos básicos",
     "El diferencial entre el bono español a diez años y el alemán se reduce en una mañana de\n"
     "compras en la deuda de la periferia europea.\n"},
    {1, H(9), H(15), "ECO", "España", "ES", kSinEmpresa, "010001.IBEX",
     "El Ibex 35 recupera terreno a media sesión y sube un {p} %",
     "El selectivo deja atrás las pérdidas de primera hora gracias a los grandes valores, con la\n"
     "banca y las eléctricas en cabeza.\n"},
    {0, H(9), H(16), "ECO", "Europa", "ES", kSinEmpresa, "010200EURUSD",
     "El euro se aprecia un {p} % frente al dólar tras los datos de actividad",
     "La moneda única gana terreno después de que los índices de gestores de compras de la zona\n"
     "del euro superaran las previsiones.\n"},
    {1, H(9), H(16), "ECO", "Europa", "ES", kSinEmpresa, "",
     "La producción industrial de la zona del euro crece un {p} %",
     "El dato supera lo que esperaban los analistas y confirma la mejora de la actividad en el\n"
     "sector manufacturero.\n"},
    {1, H(8), H(12), "ECO", "España", "ES", kSinEmpresa, "",
     "El paro registrado baja en {m}0 personas en el último mes",
     "El descenso se concentra en el sector servicios y deja el número de afiliados a la Seguridad\n"
     "Social en máximos de la serie.\n"},
    {0, H(8), H(16), "ECO", "España", "ES", kEspanola, "",
     "{e} coloca bonos a {n} años con una demanda de {m} millones",
     "La compañía ha aprovechado la buena situación del mercado de deuda para alargar el\n"
     "vencimiento de su financiación a un coste inferior al previsto.\n"},
    {1, H(8), H(16), "ECO", "España", "ES", kEspanola, "",
     "{e} gana un {p} % más en el trimestre",
     "Las cuentas superan lo que esperaba el consenso de analistas, con una mejora del margen en\n"
     "todas sus áreas de negocio.\n"},
    {0, H(0), H(7), "ECO", "Asia", "ES", kSinEmpresa, "",
     "El petróleo Brent sube un {p} % en la sesión asiática",
     "El crudo de referencia en Europa se encarece ante las previsiones de una demanda mayor en\n"
     "los próximos meses.\n"},
    {1, H(0), H(7), "ECO", "Asia", "EN", kSinEmpresa, "",
     "Hong Kong's Hang Seng gains {p}% as property shares rally",
     "The index rose for a second day, led by developers after new support measures for the\n"
     "housing market.\n"},
    {1, H(0), H(24), "ECO", "Internacional", "EN", kSinEmpresa, "",
     "Gold edges {p}% higher as the dollar softens",
     "The metal gained ground as the US currency slipped against most of its peers.\n"},
    {0, H(0), H(24), "ECO", "Internacional", "ES", kSinEmpresa, "",
     "El oro se revaloriza un {p} % ante la debilidad del dólar",
     "El metal precioso sube por segunda jornada consecutiva, favorecido por las compras de los\n"
     "inversores que buscan refugio.\n"},
    {1, H(0), H(24), "GEN", "{c}", "ES", kSinEmpresa, "",
     "El Ayuntamiento de {c} aprueba su presupuesto para el próximo año",
     "Las cuentas municipales crecen un {p} % y dedican la mayor parte del aumento al transporte\n"
     "público y a la vivienda.\n"},
    {0, H(0), H(24), "DEP", "{c}", "ES", kSinEmpresa, "",
     "El equipo de {c} gana en casa y se acerca a los puestos de cabeza",
     "Los locales dominaron el partido de principio a fin y suman ya {n} victorias seguidas.\n"},
    {1, H(0), H(24), "SPC", "{c}", "ES", kSinEmpresa, "",
     "{c} acoge un festival de música con {n}0 conciertos",
     "La programación reúne a artistas nacionales e internacionales durante dos fines de semana.\n"},
    {0, H(0), H(24), "OTR", "{c}", "ES", kSinEmpresa, "",
     "Las pernoctaciones hoteleras en {c} crecen un {p} % en el último año",
     "El turismo extranjero explica la mayor parte del aumento, con estancias algo más largas que\n"
     "las del año anterior.\n"},
    {1, H(0), H(24), "OTR", "{q}", "ES", kSinEmpresa, "",
     "El puerto de {q} mueve {m} mil toneladas más que hace un año",
     "El aumento del tráfico de contenedores compensa la caída de los graneles.\n"},
    {0, H(17), H(24), "DEP", "{c}", "ES", kSinEmpresa, "",
     "El equipo de {c} empata en un partido con pocas ocasiones",
     "Ninguno de los dos equipos arriesgó en la segunda parte y el marcador no se movió en los\n"
     "últimos {n}0 minutos.\n"},
    {1, H(16), H(24), "SPC", "{c}", "ES", kSinEmpresa, "",
     "El teatro principal de {c} agota las entradas para su nuevo montaje",
     "Las {n} funciones previstas se han vendido en menos de una semana y la compañía estudia\n"
     "ampliar la temporada.\n"},
    {0, H(0), H(24), "GEN", "{c}", "ES", kSinEmpresa, "",
     "{c} estrena una nueva línea de autobuses eléctricos",
     "La línea une el centro con los barrios del norte y funcionará con {n}0 vehículos.\n"},
    {1, H(0), H(24), "GEN", "{c}", "ES", kSinEmpresa, "",
     "La universidad de {c} abre la matrícula de sus cursos de verano",
     "La oferta incluye {n}0 cursos de idiomas, humanidades y ciencias.\n"},
    {0, H(0), H(24), "OTR", "{c}", "ES", kSinEmpresa, "",
     "El precio de la vivienda en {c} sube un {p} % en el último trimestre",
     "La subida se concentra en la vivienda de segunda mano, con una oferta cada vez más escasa.\n"},
    {1, H(0), H(24), "OTR", "{q}", "EN", kSinEmpresa, "",
     "Cruise traffic at the port of {q} up {p}% this season",
     "The port expects more than {m} thousand passengers before the end of the year.\n"},
    {0, H(21), H(24), "ECO", "Estados Unidos", "EN", kAmericana, "",
     "{e} announces a share buyback after the bell",
     "The company said it would buy back up to {m} million dollars of its own shares over the next\n"
     "{n} quarters.\n"},
    {1, H(10), H(20), "GEN", "España", "ES", kSinEmpresa, "",
     "El Congreso aprueba la ley de eficiencia de la justicia",
     "El texto sale adelante con el apoyo de la mayoría de los grupos y pasa ahora al Senado.\n"},
    {0, H(10), H(23), "DEP", "Internacional", "ES", kSinEmpresa, "",
     "Una tenista española se clasifica para los cuartos de final",
     "La jugadora ganó en {n} sets un partido de más de dos horas y se medirá a la cabeza de serie.\n"},
    {1, H(19), H(24), "SPC", "Madrid", "ES", kSinEmpresa, "",
     "La gala de los premios del cine español reparte sus galardones",
     "La película más premiada de la noche se llevó {n} estatuillas, entre ellas la de mejor\n"
     "dirección.\n"},
    // The European close
    {0, H(16, 35), H(19), "ECO", "España", "ES", kSinEmpresa, "010001.IBEX",
     "El Ibex 35 cierra la sesión con un avance del {p} %",
     "El selectivo terminó la jornada en positivo, con ganancias en la mayoría de sus valores y un\n"
     "volumen en línea con la media del último mes.\n"},
    {1, H(16, 35), H(19), "ECO", "España", "ES", kEspanola, "",
     "{e} cierra la sesión entre los más negociados del Ibex 35",
     "La compañía ha sido uno de los valores con más volumen de la jornada, en una sesión de\n"
     "ganancias moderadas para el mercado.\n"},
    {1, H(16, 35), H(19), "ECO", "Europa", "EN", kSinEmpresa, "010010.GDAXI",
     "European stocks close higher, the DAX gains {p}%",
     "Equities in the region ended the day in positive territory, helped by industrial and\n"
     "technology shares.\n"},
    // Wall Street
    {0, H(11), H(14, 30), "ECO", "Estados Unidos", "EN", kAmericana, "",
     "US stock futures point higher ahead of {e} earnings",
     "Futures on the main Wall Street indices traded higher before the opening bell, as investors\n"
     "awaited the company's quarterly results.\n"},
    {1, H(14, 30), H(21), "ECO", "Estados Unidos", "EN", kAmericana, "",
     "{e} shares rise {p}% after results beat estimates",
     "The company reported quarterly revenue and profit above what analysts had expected and\n"
     "raised its outlook for the year.\n"},
    {0, H(14, 30), H(21), "ECO", "Estados Unidos", "ES", kAmericana, "",
     "{e} cae un {p} % en Wall Street tras rebajar sus previsiones",
     "La compañía ha recortado su estimación de ingresos para el año, lo que ha provocado ventas en\n"
     "la apertura de la bolsa de Nueva York.\n"},
    {1, H(14, 30), H(16), "ECO", "Estados Unidos", "EN", kSinEmpresa, "010096.SPX",
     "Wall Street opens higher, the S&P 500 adds {p}%",
     "US stocks rose at the open, led by technology and financial shares, while Treasury yields\n"
     "were little changed.\n"},
    {0, H(15), H(21), "ECO", "Estados Unidos", "ES", kSinEmpresa, "",
     "La confianza del consumidor estadounidense mejora por {n}º mes consecutivo",
     "El índice supera las previsiones y refleja una visión más optimista de los hogares sobre el\n"
     "empleo y los ingresos.\n"},
    {1, H(21), H(23), "ECO", "Estados Unidos", "EN", kSinEmpresa, "010096.DJI",
     "Wall Street closes mixed, the Dow ends {p}% higher",
     "Stocks ended a choppy session without a common direction, with industrial shares up and\n"
     "technology shares lagging.\n"},
    // General news, sport, culture and the rest, at any time of the day
    {0, H(6), H(22), "GEN", "Madrid", "ES", kSinEmpresa, "",
     "La Comunidad de Madrid presenta su plan de vivienda para cuatro años",
     "El plan prevé nuevas promociones de alquiler asequible y ayudas a la rehabilitación de\n"
     "edificios, y se debatirá en la Asamblea en las próximas semanas.\n"},
    {1, H(6), H(22), "GEN", "Bruselas", "ES", kSinEmpresa, "",
     "La Comisión Europea publica sus previsiones económicas",
     "Bruselas mantiene su estimación de crecimiento para la zona del euro y rebaja ligeramente\n"
     "la previsión de inflación para el próximo año.\n"},
    {0, H(0), H(24), "GEN", "España", "ES", kSinEmpresa, "",
     "Meteorología prevé temperaturas suaves para los próximos días",
     "Las temperaturas se mantendrán por encima de lo normal para la época, con lluvias débiles en\n"
     "el norte peninsular.\n"},
    {1, H(0), H(24), "GEN", "Europa", "EN", kSinEmpresa, "",
     "EU ministers agree on a common approach to energy storage",
     "The ministers reached an agreement on the rules that will govern investment in storage\n"
     "capacity over the next decade.\n"},
    {0, H(7), H(23), "DEP", "Valencia", "ES", kSinEmpresa, "",
     "La selección de balonmano se concentra con {n} novedades",
     "El seleccionador ha citado a dieciséis jugadores para preparar los dos partidos amistosos de\n"
     "la próxima semana.\n"},
    {1, H(0), H(24), "DEP", "{c}", "ES", kSinEmpresa, "",
     "El equipo de baloncesto de {c} remonta y gana por {n} puntos",
     "Un parcial favorable en el tercer cuarto dio la vuelta a un partido que los visitantes\n"
     "habían dominado hasta el descanso.\n"},
    {0, H(0), H(24), "DEP", "Europa", "EN", kSinEmpresa, "",
     "Cycling team confirms its line-up for the spring classics",
     "The team named {n} riders for the first races of the season, with two young riders making\n"
     "their debut.\n"},
    {1, H(8), H(23), "SPC", "Barcelona", "ES", kSinEmpresa, "",
     "El Liceu presenta una temporada de ópera con {n} títulos",
     "La programación combina títulos de repertorio con dos estrenos absolutos y una gira por\n"
     "varias ciudades españolas durante la primavera.\n"},
    {0, H(8), H(23), "SPC", "Madrid", "ES", kSinEmpresa, "",
     "El Museo del Prado abre una exposición dedicada al retrato en la corte",
     "La muestra reúne {m} obras procedentes de colecciones de toda Europa y podrá visitarse hasta\n"
     "el final de la primavera.\n"},
    {1, H(0), H(24), "SPC", "Lisboa", "OT", kSinEmpresa, "",
     "Festival de cinema de Lisboa anuncia a programação da nova edição",
     "O festival vai apresentar {m} filmes de {n}0 países, com várias estreias mundiais.\n"},
    {0, H(0), H(24), "OTR", "Almería", "ES", kSinEmpresa, "",
     "Almería cierra la campaña hortofrutícola con récord de exportaciones",
     "Las cooperativas de la provincia han exportado más de tres millones de toneladas de frutas\n"
     "y hortalizas, con Alemania y Francia como principales destinos.\n"},
    {1, H(0), H(24), "OTR", "Galicia", "ES", kSinEmpresa, "",
     "La flota gallega amplía su cuota de pesca para el próximo año",
     "El reparto acordado en Bruselas eleva un {p} % las capturas permitidas de varias especies en\n"
     "el caladero del norte.\n"},
    {0, H(0), H(24), "OTR", "Francia", "OT", kSinEmpresa, "",
     "La récolte de blé dépasse les prévisions dans le nord de la France",
     "Les producteurs annoncent des rendements supérieurs de {p} % à ceux de l'an dernier.\n"},
};

// The urgent ones: one of them comes once a day.
const Plantilla kUrgentes[] = {
    {1, kUrgenteDesde, kUrgenteHasta, "ECO", "Europa", "ES", kSinEmpresa, "",
     "URGENTE: el Banco Central Europeo anuncia una reunión extraordinaria",
     "El consejo de gobierno se reunirá hoy fuera de su calendario para analizar la situación de\n"
     "los mercados financieros. No se ha anunciado la hora de la comunicación.\n"},
    {0, kUrgenteDesde, kUrgenteHasta, "ECO", "España", "ES", kEspanola, "",
     "URGENTE: la CNMV suspende la cotización de {e}",
     "El supervisor ha suspendido la negociación de las acciones de la compañía a la espera de la\n"
     "publicación de información relevante.\n"},
    {1, kUrgenteDesde, kUrgenteHasta, "ECO", "España", "ES", kEspanola, "",
     "URGENTE: {e} recibe una oferta de compra sobre el {n}0 % de su capital",
     "La compañía ha comunicado al mercado que ha recibido una propuesta no solicitada y que su\n"
     "consejo la estudiará en los próximos días.\n"},
};

// A generator of the day's draws (splitmix64): the same seed and day, the same items.
class Sorteo {
public:
  // Any seed will do, zero included, because the state is moved on before it is first used.
  explicit Sorteo(std::uint64_t semilla) : m_estado(semilla) {}
  // Each call adds an odd constant to the state and returns a mixed copy of it, leaving the state
  // itself a plain counter. The sums and products are meant to wrap at 64 bits, so the type must
  // stay unsigned. One draw more or less anywhere shifts all the draws that follow it.
  std::uint64_t Siguiente() {
    std::uint64_t z = (m_estado += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // From 0 to n - 1.
  int Hasta(int n) { return n <= 0 ? 0 : int(Siguiente() % std::uint64_t(n)); }

private:
  // The only thing that changes between draws, so a copy of the object would repeat the same
  // sequence from that point.
  std::uint64_t m_estado;
};

// Days from 1 January 2000 to a date YYYYMMDD.
long DiasDesde2000(long fecha) {
  using namespace std::chrono;
  // Splits the number by its decimal places: 20260315 gives year 2026, month 3 and day 15. The
  // date must be a real one, as nothing here checks it.
  const sys_days dia = year_month_day{year(int(fecha / 10000)), month(unsigned(fecha / 100 % 100)),
                                      day(unsigned(fecha % 100))};
  // Day 0 of the count, so 20000101 itself gives 0.
  const sys_days origen = year_month_day{year(2000), month(1), day(1)};
  // For 20260101 the result is 26 years of 365 days plus 7 leap days, 9497.
  return long((dia - origen).count());
}

// Moves a YYYYMMDD date through the calendar. Arithmetic on the number itself would fail at the
// end of a month: 20260301 less one day must give 20260228, not 20260300. A negative count goes
// back.
long SumarDias(long fecha, int dias) {
  using namespace std::chrono;
  const sys_days dia = sys_days(year_month_day{year(int(fecha / 10000)), month(unsigned(fecha / 100 % 100)),
                                               day(unsigned(fecha % 100))}) +
                       days(dias);
  // The way back from a day count to year, month and day is what carries over months, years and 29
  // February.
  const year_month_day ymd(dia);
  return long(int(ymd.year())) * 10000 + long(unsigned(ymd.month())) * 100 + long(unsigned(ymd.day()));
}

// Works on its own copy of the text and replaces every occurrence of the mark. The mark must not
// be empty, since an empty one is found at every position and the loop would not end.
std::string Reemplazar(std::string texto, const std::string& marca, const std::string& valor) {
  // The search goes on after the value just inserted, so a value that contained the mark would not
  // be replaced again.
  for (std::size_t p = texto.find(marca); p != std::string::npos; p = texto.find(marca, p + valor.size()))
    texto.replace(p, marca.size(), valor);
  return texto;
}

// 0 to 99 with two digits.
std::string DosCifras(int n) { return std::string{char('0' + n / 10 % 10), char('0' + n % 10)}; }

// A company or a place of a list, drawn again (a few times) while it was told lately.
template <class T, std::size_t N>
const T& Elegir(Sorteo& sorteo, const T (&lista)[N], const std::deque<std::string_view>& recientes,
                std::string_view (*nombre)(const T&)) {
  // Compares by the text the caller's function gives, not by address, so equal names from
  // different lists match.
  const auto reciente = [&](const T& t) {
    return std::find(recientes.begin(), recientes.end(), nombre(t)) != recientes.end();
  };
  // The pointer refers to an element of the caller's array, which therefore has to outlive the
  // result. The arrays passed here are constants of the program.
  const T* elegido = &lista[sorteo.Hasta(int(N))];
  // Four redraws at most, so the function ends even when every name of the list is recent, and
  // then a recent one is returned. How many draws are spent depends on the recent names, but these
  // follow from the same seed, so the day stays repeatable.
  for (int intento = 0; intento < 4 && reciente(*elegido); ++intento) elegido = &lista[sorteo.Hasta(int(N))];
  return *elegido;
}
// The form of Elegir for plain lists of names, where the element is its own key.
template <std::size_t N>
const char* Uno(Sorteo& sorteo, const char* const (&lista)[N], const std::deque<std::string_view>& recientes) {
  // The plus sign turns the lambda into a function pointer. Without it the compiler could not
  // match the argument to the pointer parameter of the template.
  return Elegir(sorteo, lista, recientes, +[](const char* const& c) { return std::string_view(c); });
}
// The form of Elegir for companies, told apart by name and not by code, because names are what the
// recent list holds.
template <std::size_t N>
const Empresa* Una(Sorteo& sorteo, const Empresa (&lista)[N], const std::deque<std::string_view>& recientes) {
  // Points into the constant table, so the pointer stays valid after the call and nobody has to
  // free it.
  return &Elegir(sorteo, lista, recientes, +[](const Empresa& e) { return std::string_view(e.nombre); });
}

// One item after its draws and before it becomes text. NoticiasMuestra fills it by position, so
// the order of the fields must match the braces there. Headline, region and story are all filled
// from one such item and so agree on names and numbers.
struct ItemDelDia {
  // Null only in the blank item made before the first draw, and Rellenar and Escribir need it set.
  const Plantilla* plantilla;
  int minuto;
  // Has precedence over the code the template carries.
  const Empresa* empresa;  // of its group, or null
  // Drawn for every item, whether its texts mention a city or not, and so never null by the time
  // Rellenar runs. The same holds for the port.
  const char* ciudad;
  const char* puerto;
  // Becomes priority U in the file, against N for the rest.
  bool urgente;
  // From 1 to 35, that is 0.1 to 3.5 per cent.
  int decimas;              // the percentage in tenths
  // The small number runs from 2 to 9, so texts can use the plural. The large one is a round
  // hundred from 100 to 900.
  int pequeno, grande;
};

// A text of the item's kind with the item's company, city and numbers in it.
std::string Rellenar(const ItemDelDia& item, std::string t) {
  // With 7 tenths an English text reads 0.7 and a Spanish or Portuguese one 0,7.
  const bool ingles = std::string_view(item.plantilla->idioma) == "EN";
  // Skipped without a company, as there would be no name to read.
  if (item.empresa) t = Reemplazar(std::move(t), "{e}", item.empresa->nombre);
  t = Reemplazar(std::move(t), "{c}", item.ciudad);
  t = Reemplazar(std::move(t), "{q}", item.puerto);
  t = Reemplazar(std::move(t), "{p}",
                 std::to_string(item.decimas / 10) + (ingles ? "." : ",") + std::to_string(item.decimas % 10));
  // A template may put a digit right after the mark to get tens: "{n}0" with 4 becomes 40.
  t = Reemplazar(std::move(t), "{n}", std::to_string(item.pequeno));
  // The same trick works here: "{m}0" with 300 reads 3000.
  return Reemplazar(std::move(t), "{m}", std::to_string(item.grande));
}

// Turns a drawn item into the file LeerNoticia is to read. It draws nothing itself, so the result
// depends only on its arguments. The number is the place in the day counted from 1.
ArchivoMuestra Escribir(const ItemDelDia& item, long fecha, int numero, std::int32_t id) {
  const Plantilla& p = *item.plantilla;
  char nombre[64];
  // The zero padding gives the fixed shape EsArchivoMuestra tests for: 8 characters of prefix, 8
  // of date, a hyphen, 3 digits and the extension, 24 in all. It also makes the order by name the
  // order by time.
  std::snprintf(nombre, sizeof nombre, "%s%08ld-%03d.txt", kPrefijoArchivo, fecha, numero);
  // 20260305 becomes 05/03/2026, the form the Fecha key asks for.
  const std::string textoFecha = DosCifras(int(fecha % 100)) + "/" + DosCifras(int(fecha / 100 % 100)) + "/" +
                                 std::to_string(fecha / 10000);
  ArchivoMuestra a;
  a.nombre = nombre;
  a.fecha = fecha;
  a.minuto = item.minuto;
  // The header has to come first and the empty line after the headline has to stay, since that
  // line is where the story begins. Minute 485 is written as 08:05.
  a.texto = std::string("Agencia: ") + kAgenciasIncorporadas[p.agencia] + "\nId: " + std::to_string(id) +
            "\nFecha: " + textoFecha + "\nHora: " + DosCifras(item.minuto / 60) + ":" + DosCifras(item.minuto % 60) +
            "\nTipo: " + p.tipo + "\nRegion: " + Rellenar(item, p.region) + "\nIdioma: " + p.idioma +
            "\nEmpresa: " + (item.empresa ? item.empresa->codigo : p.empresa) +
            "\nPrioridad: " + (item.urgente ? "U" : "N") + "\nTitular: " + Rellenar(item, p.titular) + "\n\n" +
            Rellenar(item, p.historia);
  return a;
}

// The twelve items an earlier server wrote once, dated the day it first started: their files
// (by name and id) are taken away when the demonstration's news take over the folder.
struct MuestraAntigua {
  // Compared whole and exactly with the names found in the folder.
  const char* nombre;
  // Kept as text because it is searched for in the file, not calculated with.
  const char* id;
};
// Serves two tests of different strictness: SoloMuestras goes by the name alone, while
// QuitarMuestrasAntiguas also wants the id inside the file before it deletes anything.
const MuestraAntigua kMuestrasAntiguas[] = {
    {"central-100001.txt", "100001"}, {"central-100002.txt", "100002"}, {"central-100004.txt", "100004"},
    {"central-100005.txt", "100005"}, {"central-100006.txt", "100006"}, {"central-100007.txt", "100007"},
    {"kov-200001.txt", "200001"},     {"kov-200002.txt", "200002"},     {"kov-200003.txt", "200003"},
    {"kov-200004.txt", "200004"},     {"kov-200005.txt", "200005"},     {"kov-200006.txt", "200006"},
};

// Writes an item's file through a temporary name beside it (which the folder's scan does not read),
// renamed over it once whole. Not flushed to disk: an item is written again when it is missing,
// and a hundred and more of them at a start would otherwise wait for the disk one by one.
bool EscribirArchivo(const fs::path& ruta, const std::string& texto) {
  // The reader of the folder thus meets either no file or a complete one, not half an item. The
  // inner block below closes the stream before the file is renamed.
  const std::string temporal = TemporaryNameBeside(ruta.string());
  {
    // Binary mode keeps the line ends as they were built. A failed open needs no test of its own:
    // the stream is then in error, the write does nothing and the flush below reports it.
    std::ofstream f(temporal, std::ios::binary | std::ios::trunc);
    f.write(texto.data(), std::streamsize(texto.size()));
    // Buffered bytes may fail only when they reach the system, for instance on a full disk, so
    // success is judged after the flush and not after the write. The stream is closed before the
    // partial file is deleted.
    if (!f.flush()) {
      f.close();
      DeleteFile(temporal);
      return false;
    }
  }
  if (MoveFile(temporal, ruta.string(), true)) return true;
  // The temporary file is not left behind when the rename fails.
  DeleteFile(temporal);
  return false;
}

// Returns the bytes unchanged, or an empty text when the file cannot be opened. The caller then
// finds no id in it and leaves the file alone.
std::string Leer(const fs::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::string texto((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return texto;
}

}  // namespace

// Builds the whole day in a fixed order of draws: first the times, then which of them is urgent,
// then the items one by one. An item depends on those before it through the headlines, kinds and
// names already told, so a part of the day cannot be produced alone. Publicar relies on getting
// the identical list at every call.
std::vector<ArchivoMuestra> NoticiasMuestra(long fecha, std::uint64_t semilla) {
  // Date and seed together fix the start. Multiplying by an odd number modulo 2^64 keeps different
  // dates apart, so with one seed no two days begin from the same state.
  Sorteo sorteo(semilla ^ (std::uint64_t(fecha) * 0x100000001B3ULL));
  std::vector<int> minutos;
  // The times come out strictly rising. If the draws are 5, 0 and 12, the first three items fall
  // at minutes 5, 9 and 25.
  for (int t = sorteo.Hasta(kPrimerHueco); t < kMinutosDia; t += kHuecoMinimo + sorteo.Hasta(kHuecoVariable))
    minutos.push_back(t);
  // The urgent one: a time of the session, drawn among the day's.
  std::vector<std::size_t> enSesion;
  // The session covers minutes 480 to 989. As no gap exceeds 16 minutes, some item falls in it
  // every day.
  for (std::size_t i = 0; i < minutos.size(); ++i)
    if (minutos[i] >= kUrgenteDesde && minutos[i] < kUrgenteHasta) enSesion.push_back(i);
  // An index into minutos, not a minute. With no candidate it would be the size of the list, which
  // the loop below never reaches.
  const std::size_t urgente =
      enSesion.empty() ? minutos.size() : enSesion[std::size_t(sorteo.Hasta(int(enSesion.size())))];

  std::vector<ArchivoMuestra> out;
  // Gives each day its own block of a thousand ids: 20260101 is day 9497, so its items are
  // numbered from 9497001. The date must not be before 2000, because an id has to be 1 or more.
  const std::int32_t base = std::int32_t(DiasDesde2000(fecha) * 1000);
  // The kind of the item before, null for the first of the day.
  const Plantilla* anterior = nullptr;
  // Holds the headlines after filling, so one kind with two different companies counts as two
  // headlines.
  std::set<std::string> titulares;  // the day's, told once each
  // Starts empty for each day, so a kind told late in the evening may come again soon after
  // midnight.
  std::map<const Plantilla*, int> ultimoUso;  // the minute each kind came last
  // Holds views, not copies, of names that are constants of the program.
  std::deque<std::string_view> recientes;     // the companies and places told last
  for (std::size_t i = 0; i < minutos.size(); ++i) {
    const int t = minutos[i];
    // Among the kinds that fit the time, not the one just told; drawn again (a few times) while
    // the headline has already been told today.
    std::vector<const Plantilla*> caben;
    // The urgent kinds skip the checks on hour and rest, since the chosen time already lies within
    // their range.
    if (i == urgente) {
      for (const Plantilla& p : kUrgentes) caben.push_back(&p);
    } else {
      // A kind of a company or a place comes again only after a rest, any other once a day; when
      // every kind that fits has come, the one of a company or a place that came longest ago.
      const Plantilla* masAntigua = nullptr;
      // Looks at the headline alone. A kind whose headline has just a {p} or {n} counts as once a
      // day, even though its numbers could differ.
      const auto repetible = [](const Plantilla& p) {
        const std::string_view titular = p.titular;
        return titular.find("{e}") != titular.npos || titular.find("{c}") != titular.npos ||
               titular.find("{q}") != titular.npos;
      };
      for (const Plantilla& p : kPlantillas) {
        // Passing over the kind just told here keeps it out of the reserve as well as out of the
        // candidates.
        if (t < p.desde || t >= p.hasta || &p == anterior) continue;
        // Three outcomes follow for a kind in its hours. Not yet told: it fits. Told, with a
        // company or place: it fits after the rest and until then competes for the reserve, where
        // the earliest use wins. Told, without one: it is out for the day. A city kind told at 600
        // is thus only a reserve at 700 and fits again at 720.
        const auto usada = ultimoUso.find(&p);
        if (usada == ultimoUso.end() || (repetible(p) && t - usada->second >= kReposo)) caben.push_back(&p);
        else if (repetible(p) && (!masAntigua || usada->second < ultimoUso[masAntigua])) masAntigua = &p;
      }
      // (The kinds of any time of the day leave masAntigua null only for a day of no items.)
      if (caben.empty()) caben.push_back(masAntigua ? masAntigua : &kPlantillas[0]);
    }
    // Declared outside the loop because the last attempt is used after it.
    ItemDelDia item{};
    std::string titular;
    // If all the attempts give headlines already told, the last one is kept. Every time in the
    // list therefore gets its item, and numbers and ids run without gaps.
    for (int intento = 0; intento < kIntentosTitular; ++intento) {
      // The kind is drawn anew at each attempt, not just its names, because a headline without
      // marks would come out the same every time.
      const Plantilla* elegida = caben[std::size_t(sorteo.Hasta(int(caben.size())))];
      // The braces matter: inside them the draws are made from left to right, whereas the order of
      // function arguments is not fixed by the language. Replacing them with a call could give
      // other items on another compiler.
      item = ItemDelDia{elegida,
                        t,
                        nullptr,
                        Uno(sorteo, kCiudades, recientes),
                        Uno(sorteo, kPuertos, recientes),
                        i == urgente,
                        1 + sorteo.Hasta(35),
                        2 + sorteo.Hasta(8),
                        100 * (1 + sorteo.Hasta(9))};
      // Drawn after the rest and only for kinds that need a company, so an attempt does not always
      // spend the same number of draws.
      if (elegida->grupo == kEspanola) item.empresa = Una(sorteo, kEspanolas, recientes);
      if (elegida->grupo == kAmericana) item.empresa = Una(sorteo, kAmericanas, recientes);
      // Only the headline is needed to decide. Escribir fills it again from the same item and gets
      // the same text.
      titular = Rellenar(item, elegida->titular);
      if (!titulares.count(titular)) break;
    }
    // Urgent headlines are entered too.
    titulares.insert(titular);
    // The first entry is null for an item without a company, and the test below passes over it
    // before searching.
    for (const char* nombre : {item.empresa ? item.empresa->nombre : nullptr, item.ciudad, item.puerto}) {
      // City and port are drawn for every item, but only a name that shows in the headline counts
      // as told. Otherwise unused draws would push out the names the reader has really seen.
      if (!nombre || titular.find(nombre) == std::string::npos) continue;
      recientes.push_back(nombre);
      // Companies, cities and ports share these six places, and the oldest name leaves first.
      if (recientes.size() > kRecientes) recientes.pop_front();
    }
    // Taken from the item, since the kind chosen in the loop is out of scope here.
    anterior = item.plantilla;
    // Overwrites the earlier minute, so the rest of a repeated kind starts anew, also when it came
    // from the reserve.
    ultimoUso[item.plantilla] = t;
    // File number and id advance together: the third item of 20260101 is muestra-20260101-003.txt
    // with id 9497003.
    out.push_back(Escribir(item, fecha, int(i) + 1, base + std::int32_t(i) + 1));
  }
  return out;
}

// Judges by the shape of the name alone. It neither opens the file nor checks that the eight
// digits form a real date.
bool EsArchivoMuestra(std::string_view nombre, long* fecha) {
  // "muestra-YYYYMMDD-NNN.txt"
  const std::string_view prefijo = kPrefijoArchivo;
  // The length is tested first, which keeps the later cuts and indexes within the name. The sum is
  // the 24 characters Escribir produces.
  if (nombre.size() != prefijo.size() + 8 + 1 + 3 + 4 || nombre.substr(0, prefijo.size()) != prefijo ||
      nombre.substr(nombre.size() - 4) != ".txt" || nombre[prefijo.size() + 8] != '-')
    return false;
  // Eight digits give at most 99999999, which fits in a long.
  long f = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const char c = nombre[prefijo.size() + i];
    if (c < '0' || c > '9') return false;
    f = f * 10 + (c - '0');
  }
  // The three digits of the place, at positions 17 to 19. Their value does not matter.
  for (std::size_t i = prefijo.size() + 9; i < prefijo.size() + 12; ++i)
    if (nombre[i] < '0' || nombre[i] > '9') return false;
  // Written only once the whole name has matched, so the caller's variable keeps its value on a
  // refusal. Null is accepted when the day is of no interest.
  if (fecha) *fecha = f;
  return true;
}

// Touches no file. The folder is created by the first Publicar.
CMuestrasNoticias::CMuestrasNoticias(std::string carpeta, std::uint64_t semilla)
    : m_carpeta(std::move(carpeta)), m_semilla(semilla) {}

// An empty folder answers true, and so does one that does not exist yet: the iterator reports the
// error and the loop is not entered.
bool CMuestrasNoticias::SoloMuestras(const std::string& carpeta) {
  std::error_code ec;
  // The forms with an error code are used for opening and for advancing, so a folder problem ends
  // the loop instead of throwing.
  for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
    std::error_code e2;
    // Subfolders and files with other extensions do not count against the demonstration, as they
    // are not item files.
    if (it->path().extension() != ".txt" || !it->is_regular_file(e2)) continue;
    const std::string nombre = it->path().filename().string();
    if (EsArchivoMuestra(nombre)) continue;
    bool antigua = false;
    for (const MuestraAntigua& m : kMuestrasAntiguas) antigua = antigua || nombre == m.nombre;
    // One foreign item file is enough to decide.
    if (!antigua) return false;
  }
  return true;
}

// Can be called again without harm: samples already gone are passed over and the count is then 0.
int CMuestrasNoticias::QuitarMuestrasAntiguas() {
  int quitadas = 0;
  for (const MuestraAntigua& m : kMuestrasAntiguas) {
    const fs::path ruta = fs::path(m_carpeta) / m.nombre;
    std::error_code ec;
    if (!fs::is_regular_file(ruta, ec)) continue;
    // Only the file of that sample: its id is the one the sample had.
    if (Leer(ruta).find(std::string("\nId: ") + m.id + "\n") == std::string::npos) continue;
    // Counts only files that were really removed. A failure is not reported and the loop goes on
    // with the next sample.
    if (fs::remove(ruta, ec)) ++quitadas;
  }
  return quitadas;
}

// Works in the order: day and minute in GMT, folder, removal of old days, writing of what is due,
// and last the mark of how far it got. The mark lives in the object only, so a new object starts
// from the day before and relies on the files it finds to avoid writing them twice.
int CMuestrasNoticias::Publicar(std::time_t ahora, std::string* error) {
  std::tm t{};
  // This form writes into the caller's structure and not into one shared by the process.
  gmtime_r(&ahora, &t);
  // tm_year counts from 1900 and tm_mon from 0, so 126, 0 and 15 give 20260115.
  const long hoy = long(t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
  const int minuto = t.tm_hour * 60 + t.tm_min;
  // The oldest day kept: with two days, on 20260301 it is 20260228.
  const long primerDia = SumarDias(hoy, -(kDiasMuestra - 1));
  // Has to come before the listing and the writing, which both need the folder.
  if (!CreateDirectoryTree(m_carpeta)) {
    if (error) *error = "no se puede crear " + m_carpeta;
    return -1;
  }
  // The files of days gone go.
  std::vector<fs::path> pasadas;
  // The paths are gathered first and deleted afterwards, so the folder is not altered while it is
  // being listed.
  std::error_code ec;
  for (fs::directory_iterator it(m_carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
    long fecha = 0;
    // Only names of the demonstration can match, so files of the user stay whatever their age.
    if (EsArchivoMuestra(it->path().filename().string(), &fecha) && fecha < primerDia) pasadas.push_back(it->path());
  }
  // An error here does not stop the publication. A file that could not be removed is still too old
  // at the next call and is tried again.
  for (const fs::path& ruta : pasadas) fs::remove(ruta, ec);
  int escritas = 0;
  // The first call has m_hastaDia at 0 and so covers both days. Later calls begin at the day last
  // reached, which picks up the rest of yesterday when midnight passed between two calls.
  for (long dia = std::max(primerDia, m_hastaDia); dia <= hoy; dia = SumarDias(dia, 1)) {
    for (const ArchivoMuestra& a : NoticiasMuestra(dia, m_semilla)) {
      // Leaving the loop is right because the list is in time order. An item of minute 600 is due
      // from 10:00 on, that minute included.
      if (dia == hoy && a.minuto > minuto) break;  // its time has not come
      // Passed over before looking at the disk, so a file deleted after its publication is not
      // written again by this object.
      if (dia == m_hastaDia && a.minuto <= m_hastaMinuto) continue;  // published at an earlier call
      const fs::path ruta = fs::path(m_carpeta) / a.nombre;
      std::error_code e2;
      // Covers a restart, when the mark is gone but the files are there. They are neither
      // rewritten nor counted.
      if (fs::exists(ruta, e2)) continue;
      // The items written so far stay, but the mark does not move. The next call goes over the
      // same stretch, skips the files that exist and tries again from the one that failed.
      if (!EscribirArchivo(ruta, a.texto)) {
        if (error) *error = "no se puede escribir " + ruta.string();
        return -1;
      }
      ++escritas;
    }
  }
  // Set only after everything due was written. Moving it earlier would make an item lost to an
  // error count as published.
  m_hastaDia = hoy;
  m_hastaMinuto = minuto;
  return escritas;
}

}  // namespace orv::livaro
