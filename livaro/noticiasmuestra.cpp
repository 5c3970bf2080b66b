// The sample news a first start writes into an empty news folder.
#include "livaro/noticias.h"

#include "base/fsys.h"

#include <cstdio>
#include <filesystem>

namespace orv::livaro {

namespace {

struct Muestra {
  int agencia;  // index into kAgenciasIncorporadas
  int id;
  const char* hora;
  const char* tipo;
  const char* region;
  const char* idioma;
  const char* empresa;
  const char* prioridad;
  const char* titular;
  const char* historia;  // paragraphs separated by an empty line
};

const Muestra kMuestras[] = {
    {0, 100001, "07:45", "ECO", "España", "ES", "010001.IBEX", "N",
     "La bolsa española abre con ligeras subidas a la espera de los datos de inflación",
     "El selectivo abrió la sesión con un avance moderado, apoyado en la banca y en las\n"
     "compañías de infraestructuras, mientras los inversores esperan la publicación del dato\n"
     "adelantado de precios de consumo.\n\n"
     "Los operadores señalan que el volumen es reducido en los primeros compases y que el\n"
     "mercado no tomará una dirección clara hasta conocer la cifra, prevista a media mañana.\n"},
    {0, 100002, "08:30", "ECO", "España", "ES", "010001IBE", "N",
     "Las eléctricas lideran las ganancias del Ibex 35 en la primera hora de negociación",
     "Las compañías del sector eléctrico encabezan las subidas del índice en la primera hora,\n"
     "en una jornada en la que el precio mayorista de la electricidad vuelve a moderarse.\n\n"
     "Varios analistas recuerdan que el sector se comporta como refugio cuando el mercado\n"
     "espera datos macroeconómicos relevantes.\n"},
    {0, 100004, "10:40", "GEN", "Madrid", "ES", "", "N",
     "La Comunidad de Madrid presenta su plan de vivienda para los próximos cuatro años",
     "El plan prevé nuevas promociones de alquiler asequible y ayudas a la rehabilitación de\n"
     "edificios, y se debatirá en la Asamblea en las próximas semanas.\n"},
    {0, 100005, "11:20", "DEP", "Valencia", "ES", "", "N",
     "La selección de balonmano abre la concentración con dos novedades en la convocatoria",
     "El seleccionador ha citado a dieciséis jugadores para preparar los dos partidos\n"
     "amistosos de la próxima semana, con dos debutantes en la lista.\n"},
    {0, 100006, "12:05", "ECO", "Estados Unidos", "EN", "010096MSFT", "N",
     "US stock futures point higher ahead of the consumer confidence report",
     "Futures on the main Wall Street indices traded higher before the opening bell, led by\n"
     "technology shares, as investors awaited the monthly consumer confidence survey.\n\n"
     "Treasury yields were little changed in early trading.\n"},
    {0, 100007, "13:30", "SPC", "Barcelona", "ES", "", "N",
     "El Liceu presenta su nueva temporada de ópera con nueve títulos y dos estrenos",
     "La programación combina títulos de repertorio con dos estrenos absolutos y una gira\n"
     "por varias ciudades españolas durante la primavera.\n"},
    {1, 200001, "08:05", "ECO", "España", "ES", "010001TEF", "N",
     "Los analistas elevan el precio objetivo de Telefónica tras la presentación estratégica",
     "Dos casas de análisis han revisado al alza su valoración de la operadora después de la\n"
     "presentación del plan estratégico, que prevé una reducción gradual de la deuda.\n\n"
     "El valor cotiza con ligeras ganancias en la apertura.\n"},
    {1, 200002, "09:50", "ECO", "Europa", "EN", "010010.SX5E", "N",
     "European shares edge up as banks recover from early losses",
     "The region's benchmark index rose slightly by mid-morning, with banks and insurers\n"
     "recovering the ground they lost at the open.\n"},
    {1, 200003, "11:00", "OTR", "Almería", "ES", "", "N",
     "Almería cierra la campaña hortofrutícola con récord de exportaciones",
     "Las cooperativas de la provincia han exportado más de tres millones de toneladas de\n"
     "frutas y hortalizas, con Alemania y Francia como principales destinos.\n"},
    {1, 200006, "12:40", "ECO", "Europa", "ES", "", "U",
     "URGENTE: el Tesoro coloca 5.000 millones en letras a doce meses con el tipo a la baja",
     "El Tesoro Público ha adjudicado esta mañana 5.000 millones de euros en letras a doce\n"
     "meses, en la parte alta del rango previsto, con un tipo marginal inferior al de la\n"
     "subasta anterior.\n\n"
     "La demanda superó en más de dos veces el importe adjudicado.\n"},
    {1, 200004, "14:15", "GEN", "Bruselas", "ES", "", "N",
     "La Comisión Europea publica sus previsiones económicas de otoño",
     "Bruselas mantiene su estimación de crecimiento para la zona del euro y rebaja\n"
     "ligeramente la previsión de inflación para el próximo año.\n"},
    {1, 200005, "15:45", "ECO", "España", "ES", "010001ITX", "N",
     "Inditex cierra la sesión entre los valores más negociados del Ibex 35",
     "El grupo textil ha sido uno de los valores con más volumen de la jornada, en una\n"
     "sesión de ganancias moderadas para el sector de consumo.\n"},
};

}  // namespace

std::vector<ArchivoMuestra> NoticiasMuestra(long fecha) {
  char textoFecha[48];
  std::snprintf(textoFecha, sizeof textoFecha, "%02ld/%02ld/%04ld", fecha % 100, fecha / 100 % 100, fecha / 10000);
  std::vector<ArchivoMuestra> out;
  for (const Muestra& m : kMuestras) {
    ArchivoMuestra a;
    const std::string agencia = kAgenciasIncorporadas[m.agencia];
    a.nombre = (m.agencia == 0 ? "central-" : "kov-") + std::to_string(m.id) + ".txt";
    a.texto = "Agencia: " + agencia + "\nId: " + std::to_string(m.id) + "\nFecha: " + textoFecha + "\nHora: " + m.hora +
              "\nTipo: " + m.tipo + "\nRegion: " + m.region + "\nIdioma: " + m.idioma + "\nEmpresa: " + m.empresa +
              "\nPrioridad: " + m.prioridad + "\nTitular: " + m.titular + "\n\n" + m.historia;
    out.push_back(std::move(a));
  }
  return out;
}

bool EscribirNoticiasMuestra(const std::string& carpeta, long fecha, std::string* error) {
  if (!CreateDirectoryTree(carpeta)) {
    if (error) *error = "no se puede crear " + carpeta;
    return false;
  }
  for (const ArchivoMuestra& a : NoticiasMuestra(fecha)) {
    const std::string ruta = (std::filesystem::path(carpeta) / a.nombre).string();
    if (!AtomicWriteFile(ruta, a.texto)) {
      if (error) *error = "no se puede escribir " + ruta;
      return false;
    }
  }
  return true;
}

}  // namespace orv::livaro
