// The chart sheet's menus and the cursors of its drawing tools.
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphview_comandos.h"
#include "charts/recursoscharts.h"
#include "ui/docview/frameids.h"
#include "ui/core/resources.h"

#include <QPainter>
#include <QPainterPath>

using namespace orv::vista;

namespace {

using Item = orv::MenuItemTemplate;

// Four popups follow the two zoom entries and their separator. MenusGraficoVista and
// MenuContextoVista both take this list as their Dibujo popup, so an entry added here shows up in
// both. The commands given as bare numbers have no named constant here, so a wrong digit still
// compiles.
std::vector<Item> Herramientas() {
  return {
      Item::Item(ID_HERR_ZOOM_MAS, "Zoom box +"),
      Item::Item(ID_ZOOM_MENOS, "Zoom box -"),
      Item::Separator(),
      Item::Popup("&Líneas", {Item::Item(24302, "&Línea"), Item::Item(24295, "&Paralelas"),
                              Item::Item(24296, "&Soporte"), Item::Item(24294, "&Cruce"), Item::Item(24297, "&Vertical"),
                              Item::Item(24348, "&Línea de regresión"), Item::Item(24349, "&Canal de regresión")}),
      Item::Popup("&Figuras", {Item::Item(24298, "&Rectángulo"), Item::Item(24299, "&Elipse"), Item::Item(24137, "&Arco"),
                               Item::Item(24300, "&Rombo"), Item::Item(24301, "&Triángulo")}),
      Item::Popup("&Objetos gráficos", {Item::Item(24094, "&Ciclos"), Item::Item(24127, "&Ángulos de resistencia"),
                                        Item::Item(24130, "&Ciclos de Fibonacci"),
                                        Item::Item(24128, "&Arcos de resistencia"), Item::Item(24131, "&Retrocesos"),
                                        Item::Item(24352, "&Ángulos")}),
      Item::Popup("&Herramientas", {Item::Item(24092, "&Texto"), Item::Item(24354, "Flecha a&rriba"),
                                    Item::Item(24355, "&Flecha abajo"), Item::Item(24685, "&Metro Horz."),
                                    Item::Item(24686, "&Metro Vert."), Item::Item(ID_HERR_TABLA, "&Tabla"),
                                    Item::Item(ID_HERR_GRAFICO, "&Gráfico")}),
  };
}

// The id of the insert-chart command comes from the caller: MenusGraficoVista passes
// ID_INSERTAR_GRAFICO and MenuContextoVista ID_INSERTAR_GRAFICO_HOJA, while the other entries send
// the same command from both menus. The key named after the tab is label text; this function binds
// no key.
std::vector<Item> Insertar(UINT nInsertarGrafico) {
  return {
      Item::Item(ID_INSERTAR_INDICADOR, "Insertar Indicador\tAlt+I"),
      Item::Item(ID_INSERTAR_ESTUDIO, "Insertar estudio en gráfico\tAlt+E"),
      Item::Item(ID_INSERTAR_SISTEMA, "Insertar Sistema\tAlt+S"),
      Item::Separator(),
      Item::Item(nInsertarGrafico, "Insertar Gráfico en Hoja\tCtrl+G"),
      Item::Item(ID_SUPERPONER_GRAFICO, "Superponer  Gráfico"),
      Item::Item(ID_INSERTAR_TABLA, "Insertar Tabla en Hoja\tCtrl+T"),
      Item::Item(ID_INSERTAR_TICKER, "Insertar Ticker en Hoja"),
      Item::Item(ID_INSERTAR_EXPLORER, "Insertar Explorer en Hoja"),
  };
}

// Laid flat at the end of the Insertar popup in MenusGraficoVista, but a popup of its own in
// MenuContextoVista. The nested popup counts as one entry, so callers get three elements.
std::vector<Item> Sistemas() {
  return {
      Item::Item(ID_OPTIMIZAR_SISTEMA, "Optimizar parámetros de un sistema"),
      Item::Item(ID_ESTADISTICA, "Estadística"),
      Item::Popup("&Ganancia del sistema", {Item::Item(ID_GANANCIA_PUNTOS, "&Puntos"),
                                            Item::Item(ID_GANANCIA_PORCENTUAL, "Po&rcentual"),
                                            Item::Item(ID_GANANCIA_AMBAS, "&Ambas")}),
  };
}

std::vector<Item> Ajustes() {
  return {
      Item::Item(ID_QUITAR_HUECOS, "Quitar huecos"),
      Item::Item(ID_INSPECTOR, "Inspector"),
      Item::Item(ID_MAS_BARRAS, "Añadir más barras al gráfico"),
      Item::Item(ID_MENOS_BARRAS, "Quitar barras al gráfico"),
      Item::Item(ID_PINTAR_TRAZAS, "Pintar trazas"),
      Item::Item(ID_VOLUMEN, "Volumen"),
      Item::Item(ID_CAMBIAR_GRAFICO, "Cambiar gráfico rápidamente"),
  };
}

// The first label varies with the menu, but its id is ID_PROPIEDADES_OBJETO in both, so the
// command cannot tell from the id which menu it came from.
std::vector<Item> Objetos(const char* pszPropiedades) {
  return {
      Item::Item(ID_PROPIEDADES_OBJETO, pszPropiedades),
      Item::Item(ID_PROPIEDADES_ENTORNO, "Configurar &entorno..."),
      Item::Item(ID_COLOR_OBJETO, "Color del objeto"),
      Item::Item(ID_LIMPIAR_PANTALLA, "Limpiar &pantalla"),
      Item::Item(ID_PROLONGAR_ADELANTE, "Prolongar &adelante"),
      Item::Item(ID_PROLONGAR_ATRAS, "Prolongar a&tras"),
      Item::Separator(),
      Item::Item(ID_EDIT_CUT, "Cor&tar"),
      Item::Item(ID_EDIT_COPY, "&Copiar"),
      Item::Item(ID_EDIT_PASTE, "&Pegar"),
      Item::Item(ID_EDIT_CLEAR, "&Borrar\t  Supr"),
  };
}

std::vector<Item> Exportar(const char* pszTexto) {
  return {
      Item::Item(ID_EXPORTAR_TEXTO, pszTexto),
      Item::Item(ID_EXPORTAR_IMAGEN, "Gráfico como Imagen"),
      Item::Item(ID_EXPORTAR_HTML, "Exporta la hoja a formato html"),
  };
}

// The list carries no separators of its own: Unir puts one before it in the Ajustes popup, and the
// context menu needs none because it shows the list as a separate popup.
std::vector<Item> Alertas() {
  return {
      Item::Item(ID_ALERTAS_PRECIOS, "Establecer alertas sobre precios"),
      Item::Item(ID_CONFIGURAR_ALERTAS, "Cofigurar alertas"),
      Item::Item(ID_ALERTAS_INTERMEDIACION, "Conectar alertas al módulo de intermediación"),
  };
}

// Appends each further list to the first with one separator before it. The fold over the comma
// operator runs left to right, so the groups keep the order of the arguments. Insertar (9 entries)
// joined with Sistemas (3) gives 9 + 1 + 3 = 13. An empty list would still add its separator. The
// first list is taken by value, so the caller's own stays unchanged. A group written in place must
// be spelled std::vector<Item>{...}, since V cannot be deduced from bare braces.
template <class... V>
std::vector<Item> Unir(std::vector<Item> a, const V&... resto) {
  (..., (a.push_back(Item::Separator()), a.insert(a.end(), resto.begin(), resto.end())));
  return a;
}

// ---- the cursors: a black arrow, a cross for the strokes and a cross with the figure it draws --

enum class Figura { Flecha, Seleccion, Trazo, Elipse, Rectangulo, Panel };

orv::CursorTemplate Cursor(Figura figura) {
  // The hot spot has to follow the drawing: (1, 1) is the tip where the arrow's path starts, and
  // (15, 15) is the point where the arms of the cross would meet. Moving either drawing without
  // this point makes clicks land beside what the user aims at.
  const QPoint punta = figura == Figura::Flecha || figura == Figura::Seleccion ? QPoint(1, 1) : QPoint(15, 15);
  // The painter function captures the figure by value because it is stored in the template and
  // runs after Cursor has returned.
  return {QSize(32, 32), punta, [figura](QPainter& p, QSize) {
            p.setRenderHint(QPainter::Antialiasing, false);
            if (figura == Figura::Flecha || figura == Figura::Seleccion) {
              QPainterPath flecha;
              flecha.moveTo(1, 1);
              flecha.lineTo(1, 17);
              flecha.lineTo(5, 13);
              flecha.lineTo(8, 20);
              flecha.lineTo(10, 19);
              flecha.lineTo(7, 12);
              flecha.lineTo(12, 12);
              // Closing the path draws the last edge, from (12, 12) back to the tip.
              flecha.closeSubpath();
              // A white outline around a black fill keeps the arrow visible on dark and light
              // backgrounds.
              p.setPen(QColor(255, 255, 255));
              p.setBrush(QColor(0, 0, 0));
              p.drawPath(flecha);
              // The arrow reaches no further right than x = 12, so a frame that starts at x = 14
              // stays clear of it.
              if (figura == Figura::Seleccion) {
                p.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
                // Without this the arrow's black brush would fill the frame.
                p.setBrush(Qt::NoBrush);
                p.drawRect(14, 14, 12, 10);
              }
              // The arrow cursors end here; what follows draws the cross.
              return;
            }
            // A cross with a white border, so that it shows on any background.
            for (int borde = 1; borde >= 0; --borde) {
              // The white pass, three pixels wide, must come first: the black one-pixel pass then
              // covers its middle and leaves a white edge on both sides. In the other order the
              // white would hide the black.
              p.setPen(QPen(borde ? QColor(255, 255, 255) : QColor(0, 0, 0), borde ? 3 : 1));
              // The arms stop at 12 and start again at 18, which leaves the point under the hot
              // spot uncovered.
              p.drawLine(15, 5, 15, 12);
              p.drawLine(15, 18, 15, 25);
              p.drawLine(5, 15, 12, 15);
              p.drawLine(18, 15, 25, 15);
            }
            p.setPen(QColor(0, 0, 0));
            p.setBrush(Qt::NoBrush);
            // The figures start at (19, 19), below and to the right of the centre, clear of the
            // arms along x = 15 and y = 15. Trazo falls to the default and shows the bare cross.
            switch (figura) {
              case Figura::Elipse: p.drawEllipse(19, 19, 10, 7); break;
              case Figura::Rectangulo: p.drawRect(19, 19, 10, 7); break;
              case Figura::Panel:
                // The frame ends at (30, 28), still inside the 32 by 32 square; the two lines
                // divide it into four cells.
                p.drawRect(19, 19, 11, 9);
                p.drawLine(19, 22, 30, 22);
                p.drawLine(24, 19, 24, 28);
                break;
              default: break;
            }
          }};
}

// A namespace-scope object, so its constructor hands over the fill function during static
// initialisation, with no explicit call in this file.
const orv::ResourceRegistration kRecursos(orv::charts::kBibliotecaRecursos, [](orv::ResourceTable& t) {
  // The whole context menu sits one level down, inside the single popup Graficador, so code that
  // shows it has to take that submenu and not the top level.
  t.AddMenu(IDR_MENU_VISTA_GRAFICO, {{Item::Popup("Graficador", orv::MenuContextoVista())}});
  t.AddCursor(IDC_HERR_PUNTERO, Cursor(Figura::Flecha));
  t.AddCursor(IDC_HERR_SELECCION, Cursor(Figura::Seleccion));
  t.AddCursor(IDC_HERR_TRAZO, Cursor(Figura::Trazo));
  t.AddCursor(IDC_HERR_ELIPSE, Cursor(Figura::Elipse));
  t.AddCursor(IDC_HERR_RECTANGULO, Cursor(Figura::Rectangulo));
  t.AddCursor(IDC_HERR_PANEL, Cursor(Figura::Panel));
});

}  // namespace

namespace orv {

// The Ajustes popup joins five groups, which gives it four separators from Unir; the Plantillas
// popup writes its own separator by hand.
std::vector<MenuItemTemplate> MenusGraficoVista() {
  return {
      Item::Popup("Inse&rtar", Unir(Insertar(ID_INSERTAR_GRAFICO), Sistemas())),
      Item::Popup("&Dibujo", Herramientas()),
      Item::Popup("A&justes",
                  Unir(Ajustes(), Objetos("&Configurar objeto..."), Exportar("Exportar gráfico a formato te&xto"),
                       std::vector<Item>{Item::Item(ID_CORREGIR_DATOS, "Co&rregir datos...")}, Alertas())),
      Item::Popup("P&lantillas", {Item::Item(ID_GUARDAR_PLANTILLA, "Guardar Plantilla como..."),
                                  Item::Item(ID_APLICAR_PLANTILLA, "Aplicar plantilla..."),
                                  Item::Item(ID_PLANTILLA_VENTANA_NUEVA, "Aplicar Plantilla en ventana nueva..."),
                                  Item::Item(ID_QUITAR_PLANTILLA, "Quitar plantilla"), Item::Separator(),
                                  Item::Item(kConvertirEstadistica, "Convertir Estadística")}),
  };
}

// Two of the template entries use other ids than in MenusGraficoVista (ID_APLICAR_PLANTILLA_HOJA,
// ID_PLANTILLA_VENTANA_NUEVA_HOJA) and saving has its own as well, while ID_QUITAR_PLANTILLA is
// shared. A change to a template command may therefore concern two ids.
std::vector<MenuItemTemplate> MenuContextoVista() {
  std::vector<Item> items = Insertar(ID_INSERTAR_GRAFICO_HOJA);
  // Plain push_back adds no separator, so the three popups follow directly on the insert entries.
  items.push_back(Item::Popup("&Dibujo", Herramientas()));
  items.push_back(Item::Popup("&Sistemas", Sistemas()));
  items.push_back(Item::Popup("&Alertas", Alertas()));
  return Unir(items, Ajustes(), Objetos("&Propiedades"), Exportar("Gráfico a texto"),
              std::vector<Item>{Item::Item(ID_GUARDAR_GRAFICO_PLANTILLA, "Guardar gráfico como plantilla..."),
                                Item::Item(ID_APLICAR_PLANTILLA_HOJA, "Aplicar plantilla..."),
                                Item::Item(ID_PLANTILLA_VENTANA_NUEVA_HOJA, "Aplicar plantilla en ventana nueva ..."),
                                Item::Item(ID_QUITAR_PLANTILLA, "Quitar plantilla")},
              std::vector<Item>{Item::Item(ID_CORREGIR_DATOS, "Co&rregir datos...")},
              std::vector<Item>{Item::Item(ID_FILE_PRINT, "&Imprimir...\tCtrl+P"),
                                Item::Item(ID_FILE_PRINT_DIRECT, "Imprimir &directamente"),
                                Item::Item(ID_FILE_PRINT_PREVIEW, "Vis&ta preliminar")});
}

}  // namespace orv
