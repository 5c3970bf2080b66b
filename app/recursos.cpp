// The program's resources: its string table, the main menu and its accelerators, the floating
// menu's context menu, the application icon and the caption-button and arrow bitmaps that the
// chart engines share. The dialogs register their own templates beside their code.
#include "app/dlgacercade.h"
#include "app/resource.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphview_comandos.h"
#include "ui/docview/frameids.h"
#include "ui/core/resources.h"
#include "ui/core/winuser.h"

#include <QPainter>
#include <QPainterPath>

namespace {

using orv::MenuItemTemplate;
using Item = MenuItemTemplate;

// ---- the caption buttons and arrows -------------------------------------------------------------

enum class Estado { Normal, Resaltado, Pulsado };
enum class Figura { Cerrar, Minimizar, Maximizar, Restaurar, Derecha, Izquierda };

// Background of a button in each state. Boton also uses it to erase part of a drawing, so the
// erased area always matches the button behind it.
QColor Fondo(Estado e) {
  switch (e) {
    case Estado::Resaltado: return QColor(182, 203, 234);
    case Estado::Pulsado: return QColor(120, 146, 190);
    default: return QColor(212, 208, 200);
  }
}

orv::DrawFunction Boton(Figura figura, Estado estado) {
  // The returned function runs after Boton has ended, so it captures the figure and the state by
  // value. It derives its positions from the size it is given, while the shapes keep fixed pixel
  // dimensions.
  return [figura, estado](QPainter& p, QSize s) {
    const QRect r(0, 0, s.width(), s.height());
    p.fillRect(r, Fondo(estado));
    p.setPen(estado == Estado::Pulsado ? QColor(255, 255, 255) : QColor(128, 128, 128));
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height. For a 15 by
    // 10 button the rectangle is reduced to 14 by 9, so the right and bottom edges fall on the
    // last column and row instead of outside the bitmap.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const QColor tinta = estado == Estado::Pulsado ? QColor(255, 255, 255) : QColor(0, 0, 0);
    p.setPen(QPen(tinta, 1));
    p.setBrush(tinta);
    // Integer halves: a 15 by 10 caption button has its centre at (7, 5), a 10 by 15 arrow at (5,
    // 7). The offsets below are counted from there.
    const int cx = s.width() / 2;
    const int cy = s.height() / 2;
    switch (figura) {
      case Figura::Cerrar:
        // Each diagonal is drawn twice, one pixel apart, to make the cross two pixels thick. With
        // the centre at (7, 5) the first pair runs from (4, 2) to (9, 7) and from (5, 2) to (10,
        // 7); the second pair mirrors it, so the cross spans columns 4 to 10.
        p.drawLine(cx - 3, cy - 3, cx + 2, cy + 2);
        p.drawLine(cx - 2, cy - 3, cx + 3, cy + 2);
        p.drawLine(cx + 2, cy - 3, cx - 3, cy + 2);
        p.drawLine(cx + 3, cy - 3, cx - 2, cy + 2);
        break;
      case Figura::Minimizar: p.fillRect(QRect(cx - 3, cy + 1, 6, 2), tinta); break;
      case Figura::Maximizar:
        // The brush still holds the ink colour set above; without this the window outline would be
        // filled solid.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(cx - 4, cy - 3, 7, 5));
        // A second line right under the top edge makes it two pixels thick, like a title bar. At
        // centre (7, 5) the outline covers columns 3 to 10 and this line lies on row 3, just below
        // the edge on row 2.
        p.drawLine(cx - 4, cy - 2, cx + 3, cy - 2);
        break;
      case Figura::Restaurar:
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(cx - 2, cy - 4, 5, 4));
        // Order matters here: the back window is drawn first, then this fill wipes the part of it
        // that the front window covers, and only then is the front outline drawn. Without the fill
        // the back window's lines would show through the front one.
        p.fillRect(QRect(cx - 4, cy - 1, 6, 4), Fondo(estado));
        p.drawRect(QRect(cx - 4, cy - 1, 5, 4));
        break;
      case Figura::Derecha:
      case Figura::Izquierda: {
        // One path serves both arrows: d mirrors it around the centre. At centre (5, 7) the right
        // arrow has corners (3, 3), (7, 7) and (3, 11), and the left one (7, 3), (3, 7) and (7,
        // 11). The brush set above fills it.
        const int d = figura == Figura::Derecha ? 1 : -1;
        QPainterPath flecha;
        flecha.moveTo(cx - 2 * d, cy - 4);
        flecha.lineTo(cx + 2 * d, cy);
        flecha.lineTo(cx - 2 * d, cy + 4);
        flecha.closeSubpath();
        p.drawPath(flecha);
        break;
      }
    }
  };
}

// ---- the application icon: a candle chart on a dark blue tile ------------------------------------

void Icono(QPainter& p, QSize s) {
  // Needed for the rounded corners and the fractional positions. All measures below are fractions
  // of the icon's width or height, so the same drawing works at each size requested.
  p.setRenderHint(QPainter::Antialiasing, true);
  const qreal w = s.width();
  const qreal h = s.height();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(18, 52, 104));
  p.drawRoundedRect(QRectF(0, 0, w, h), w * 0.18, h * 0.18);
  // Horizontal centre, then the top and bottom of the wick, then the opening and closing levels.
  // The four levels are fractions of the height measured downwards from the top edge, so a smaller
  // number means a higher price.
  struct Vela {
    qreal x, alto, bajo, abre, cierra;
  };
  const Vela velas[] = {{0.22, 0.70, 0.86, 0.74, 0.82}, {0.41, 0.52, 0.76, 0.70, 0.58},
                        {0.60, 0.38, 0.62, 0.56, 0.44}, {0.79, 0.16, 0.44, 0.40, 0.22}};
  for (const Vela& v : velas) {
    // Because y grows downwards, a close above the open has the smaller value. The first candle
    // opens at 0.74 and closes at 0.82, so it falls and is red; the other three rise and are
    // green.
    const bool sube = v.cierra < v.abre;
    const QColor color = sube ? QColor(80, 210, 120) : QColor(235, 90, 80);
    // The wick is 2 pixels thick in a 64 pixel icon and 1 in a 32 pixel one; the lower limit keeps
    // it at 1 in smaller icons.
    p.setPen(QPen(color, std::max<qreal>(1.0, w / 32)));
    p.drawLine(QPointF(v.x * w, v.alto * h), QPointF(v.x * w, v.bajo * h));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The body starts at whichever of open and close lies higher on the tile, so rising and
    // falling candles both get a positive height.
    const qreal top = std::min(v.abre, v.cierra) * h;
    // At least one pixel high, so a short body does not fade away in a small icon: the first
    // candle's 0.08 would be only 0.8 pixels at a height of 10.
    const qreal alto = std::max<qreal>(std::abs(v.abre - v.cierra) * h, 1.0);
    p.drawRect(QRectF(v.x * w - w * 0.06, top, w * 0.12, alto));
  }
}

// Returns a new list on each call, so a caller can insert its own entries without changing another
// window's menu. The first three entries, up to the first separator, are a fixed prefix that
// MenuArchivoCon counts on. The text after a tab is only a label: the key works through the
// accelerator tables registered below.
std::vector<MenuItemTemplate> MenuArchivo() {
  return {
      Item::Item(ID_FILE_OPEN, "&Abrir...\tCtrl+O"),
      Item::Popup("Espacios de trabajo",
                  {Item::Item(ID_NUEVO_WORKSPACE, "Nu&evo Espacio de Trabajo"),
                   Item::Item(ID_ABRIR_WORKSPACE, "A&brir Espacio de Trabajo"),
                   Item::Item(ID_GUARDAR_WORKSPACE, "Gua&rdar Espacio de Trabajo"),
                   Item::Item(ID_GUARDAR_WORKSPACE_COMO, "Guar&dar Espacio como..."),
                   Item::Item(ID_CERRAR_WORKSPACE, "&Cerrar Espacio de Trabajo")}),
      Item::Separator(),
      Item::Item(ID_SERVIDOR_DATOS, "&Servidor de datos"),
      Item::Item(ID_REGISTRAR_SIMBOLO, "&Registrar Símbolo"),
      Item::Separator(),
      Item::Item(ID_FILE_PRINT_SETUP, "Co&nfigurar página..."),
      Item::Item(ID_OPCIONES_INICIO, "&Opciones de inicio"),
      Item::Separator(),
      Item::Item(ID_FILE_MRU_FILE1, "Archivo reciente"),
      Item::Separator(),
      Item::Item(ID_APP_EXIT, "Sa&lir"),
  };
}

// A document window's "Archivo": the main one with the document's own entries after the
// workspaces, and a separator.
std::vector<MenuItemTemplate> MenuArchivoCon(const std::vector<MenuItemTemplate>& propios) {
  std::vector<MenuItemTemplate> items = MenuArchivo();
  // Position 3 is just behind the open command, the workspaces submenu and their separator. Adding
  // or removing an entry before that point in MenuArchivo means changing this number here and in
  // the next statement.
  items.insert(items.begin() + 3, propios.begin(), propios.end());
  // begin() is taken again because the first insertion may have moved the elements. With three own
  // entries the separator goes in at position 6, right before the data server entry. The cast
  // keeps the iterator arithmetic signed.
  items.insert(items.begin() + 3 + static_cast<std::ptrdiff_t>(propios.size()), Item::Separator());
  return items;
}

// The chart window's "Archivo": the chart's own close, save and print entries.
std::vector<MenuItemTemplate> MenuArchivoGrafico() {
  return MenuArchivoCon({
      Item::Item(ID_FILE_CLOSE, "&Cerrar"),
      Item::Item(ID_FILE_SAVE, "&Guardar\tCtrl+S"),
      Item::Item(ID_FILE_SAVE_AS, "G&uardar como..."),
      Item::Separator(),
      Item::Item(ID_FILE_PRINT, "&Imprimir...\tCtrl+P"),
      Item::Item(ID_FILE_PRINT_PREVIEW, "Vis&ta preliminar"),
  });
}

// The Alt keys named in these texts belong to the main accelerator table; changing one means
// changing both places.
std::vector<MenuItemTemplate> MenuGraficos() {
  return {
      Item::Item(ID_NUEVO_GRAFICO, "&Abrir Gráfico en Ventana Nueva\tAlt+G"),
      Item::Item(ID_ABRIR_TABLA, "Abrir Tabla en ventana nueva\tAlt+T"),
      Item::Item(ID_CREAR_TABLA, "Crear Tabla"),
      Item::Separator(),
      Item::Item(ID_ABRIR_TICKER, "Abrir Ticker en ventana nueva"),
      Item::Item(ID_CREAR_TICKER_VERTICAL, "Crear Ticker Vertical"),
      Item::Item(ID_POSICIONES, "Posiciones de oferta y demanda\tAlt+P"),
      Item::Separator(),
      Item::Item(ID_CREAR_EXPLORER, "Crear Explorer"),
      Item::Item(ID_ABRIR_EXPLORER, "Abrir Explorer en Ventana Nueva"),
      Item::Separator(),
      Item::Item(ID_CREAR_CARTERA, "Crear cartera nueva"),
      Item::Item(ID_ABRIR_CARTERA, "Abrir Cartera\tAlt+C"),
      Item::Separator(),
      Item::Item(ID_CENTRAL_ALERTAS, "C&entral de alertas"),
  };
}

std::vector<MenuItemTemplate> MenuInformacion() {
  return {
      Item::Item(ID_CREAR_NOTICIAS, "Crear página &nueva de noticias"),
      Item::Item(ID_ABRIR_NOTICIAS, "&Abrir página de noticias\tAlt+N"),
      Item::Separator(),
      Item::Item(ID_CHAT, "&Chat"),
      Item::Item(ID_CONFIGURAR_CHAT, "Confi&gurar chat"),
      Item::Separator(),
      Item::Item(ID_INFORMACION, "Kov&Informacion"),
      Item::Item(ID_NAVEGADOR_WEB, "Navegador Web"),
  };
}

std::vector<MenuItemTemplate> MenuProgramacion() {
  return {
      Item::Item(ID_ENTORNO_PROGRAMACION, "&Entorno de programación"),
      Item::Separator(),
      Item::Item(ID_CREAR_INDICADOR_VB, "Crear Indicador con Visual Basic"),
      Item::Item(ID_CREAR_SISTEMA_VB, "Crear sistema con Visual Basic"),
      Item::Item(ID_CREAR_ESTUDIO_VB, "Crear estudio con Visual Basic"),
      Item::Separator(),
      Item::Item(ID_CREAR_INDICADOR_PV, "Crear Indicador con Plataforma Visual"),
      Item::Item(ID_CREAR_SISTEMA_PV, "Crear sistema con Plataforma Visual"),
      Item::Item(ID_CREAR_ESTUDIO_PV, "Crear estudio con Plataforma Visual"),
      Item::Separator(),
      Item::Item(ID_MODIFICAR_SISTEMA, "Modificar sistema"),
      Item::Item(ID_MODIFICAR_INDICADOR, "Modificar Indicador"),
      Item::Item(ID_MODIFICAR_ESTUDIO, "Modificar estudio sobre barras"),
      Item::Item(ID_MODIFICAR_EXPLORER, "Modificar Explorer"),
      Item::Separator(),
      Item::Item(ID_VERIFICAR_VBA, "&Verificar integridad VBA"),
      Item::Item(ID_INCORPORAR_TODOS_VBA, "Inco&rporar todos los proyectos VBA"),
      Item::Item(ID_INCORPORAR_NUEVOS_VBA, "Incorporar &nuevos proyectos VBA"),
  };
}

// The full screen and floating menu commands appear again under other texts in the floating menu's
// context menu, with the same ids.
std::vector<MenuItemTemplate> MenuVer() {
  return {
      Item::Popup("&Barras de tareas", {Item::Item(ID_BARRAS_TAREAS, "&Barras de tareas")}),
      Item::Item(ID_OBJETOS_GRAFICOS, "Objetos gráficos"),
      Item::Separator(),
      Item::Item(ID_PANTALLA_COMPLETA, "Pantalla completa\tCtrl+F12"),
      Item::Item(ID_MENU_FLOTANTE, "&Menú flotante"),
      Item::Item(ID_PUBLICIDAD, "Publicidad"),
  };
}

// The first four ids are the standard MFC commands for arranging MDI child windows;
// ID_CERRAR_TODAS is the program's own.
std::vector<MenuItemTemplate> MenuVentana() {
  return {
      Item::Item(ID_WINDOW_CASCADE, "&Cascada"),
      Item::Item(ID_WINDOW_TILE_HORZ, "Mosaico &horizontal"),
      Item::Item(ID_WINDOW_TILE_VERT, "Mosaico &vertical"),
      Item::Item(ID_WINDOW_ARRANGE, "&Organizar iconos"),
      Item::Separator(),
      Item::Item(ID_CERRAR_TODAS, "Cerrar &todas"),
  };
}

// The first entry is also run by F1 through the main accelerator table, although its text does not
// show the key.
std::vector<MenuItemTemplate> MenuAyuda() {
  return {
      Item::Item(ID_AYUDA, "Ay&uda de Orvantis"),
      Item::Item(ID_AYUDA_INDICE, "&Contenido e índice"),
      Item::Separator(),
      Item::Item(ID_TIP_DEL_DIA, "Ti&p del día..."),
      Item::Item(ID_TIP_DEL_DIA_MARCO, "&Tip del dia"),
      Item::Separator(),
      Item::Item(ID_ENVIAR_COMENTARIOS, "&Enviar comentarios..."),
      Item::Item(ID_PAGINA_PRINCIPAL, "Página principal de Tarvessa"),
      Item::Separator(),
      Item::Item(ID_APP_ABOUT, "&Acerca de Orvantis..."),
  };
}

// A menu bar of the program: "Archivo" with the given items, "Gráficos", the window's own menus,
// "Información" with the given items, and the menus every window shares. The underlined letters
// are none that an Alt accelerator takes (Alt+C, E, G, I, N, P, S and T run their commands before
// any menu could open) and no two titles of one bar share a letter, the chart window's own menus
// included ("&Hojas", "Inse&rtar", "&Dibujo", "A&justes", "P&lantillas"): each Alt+letter opens its
// own menu.
orv::MenuTemplate BarraDeMenus(std::vector<MenuItemTemplate> archivo, std::vector<MenuItemTemplate> informacion,
                               const std::vector<MenuItemTemplate>& propios = {}) {
  orv::MenuTemplate barra{{Item::Popup("&Archivo", std::move(archivo)), Item::Popup("Grá&ficos", MenuGraficos())}};
  // The window's own menus go between "Gráficos" and "Información". With the default empty list
  // nothing is inserted and the bar has seven titles.
  barra.items.insert(barra.items.end(), propios.begin(), propios.end());
  // The elements of a braced list are constant, so the loop takes each title by value and then
  // moves that copy into the bar. A reference could not be moved from, and the submenus would be
  // copied a second time.
  for (Item titulo : {Item::Popup("Infor&mación", std::move(informacion)),
                      Item::Popup("Pr&ogramación", MenuProgramacion()), Item::Popup("Visuali&zar", MenuVer()),
                      Item::Popup("&Ventana", MenuVentana()), Item::Popup("Ay&uda", MenuAyuda())})
    barra.items.push_back(std::move(titulo));
  return barra;
}

// The main menu of a document window that saves itself (news, portfolios): "Archivo" with the
// window's close and save entries, and the given "Información".
orv::MenuTemplate MenuDocumentoGuardable(std::vector<MenuItemTemplate> informacion) {
  // Differs from the chart's menu in having no print entries and no menus of its own between the
  // shared ones. The list arrives by value, so a caller can pass a changed copy of "Información".
  return BarraDeMenus(
      MenuArchivoCon({Item::Item(ID_FILE_CLOSE, "&Cerrar"), Item::Item(ID_FILE_SAVE, "&Guardar\tCtrl+S"),
                      Item::Item(ID_FILE_SAVE_AS, "G&uardar como...")}),
      std::move(informacion));
}

// Nothing else here refers to this object: constructing it during static initialisation hands over
// the library's identifier and the function that fills the table. The function captures nothing
// and takes what it needs from the builders above.
const orv::ResourceRegistration kRecursos(orv::app::kBibliotecaRecursos, [](orv::ResourceTable& t) {
  orv::app::acerca::RegistrarRecursos(t);
  // Each template text holds seven fields separated by six line breaks, and the position alone
  // gives a field its meaning. The texts begin with a line break because the window title is
  // empty. For the chart, the second field is "Graficador" and the fifth ".cgd"; dropping one
  // break would shift the extension and the fields after it.
  t.AddStrings({
      {IDS_ERROR_SOCKETS, "Windows sockets initialization failed."},
      {IDS_ERROR_OLE, "Failed to initialize ole."},
      {IDS_ERROR_MARCO, "No se pudo iniciar el marco principal del programa."},
      {IDS_ERROR_DOCUMENTOS, "No se han podido iniciar los documentos asociados a la aplicación."},
      {IDS_NOMBRE_HOST_VBA, "Orvantis 2.0"},
      {IDS_ERROR_INESPERADO, "Error inesperado."},
      {IDS_CLAVE_REGISTRO, "Kov"},
      {IDS_TITULO_APLICACION, "Orvantis 2.0"},
      {IDS_TIP_SABIA_QUE, "Sabía que..."},
      {IDS_TIP_SIN_ARCHIVO, "El archivo de tips no se encontró en el directorio predefinido."},
      {IDS_TIP_ERROR_LEER, "Error al leer el archivo de tips."},
      {IDS_RESTAURAR_WORKSPACE, "Ha elegido la opción de restaurar el espacio de trabajo, esta opción puede recuperar "
                                "parte del espacio de trabajo.\n¿Desea proceder?"},
      {IDR_MAINFRAME, "Orvantis 2.0"},
      {AFX_IDS_IDLEMESSAGE, "Preparado."},
      {ID_INDICATOR_CONEXION, "Reconectando..."},
      // The fourteen templates: window title, document name, new-file name, filter name,
      // extension, file-type id and file-type name.
      {IDR_PLANTILLA_GRAFICO, "\nGraficador\nPlataforma gráfica\nArchivos gráficos (*.cgd)\n.cgd\n"
                              "Orvantis.DocumentoGrafico\nDocumento gráfico de Orvantis"},
      {IDR_PLANTILLA_FLUJO, "\nPlataforma\nPlataforma de diseño visual\nArchivos de diseño visual (*.flw)\n.flw\n"
                            "Orvantis.DocumentoVisual\nDiseño visual en Orvantis"},
      {IDR_PLANTILLA_ESTADISTICA, "\nEstadística\nInformes estadísticos\nArchivos de estadística (*.stk)\n.stk\n"
                                  "Orvantis.DocumentoEstadistico\nEstadísticas sobre sistemas en Orvantis"},
      {IDR_PLANTILLA_ALERTAS, "\nAlertas\nCentro de rastreo de alertas\nArchivos de rastreo de alertas (*.alr)\n.alr\n"
                              "Orvantis.DocumentoAlertas\nAlertas sobre precios en Orvantis"},
      {IDR_PLANTILLA_CARTERA, "\nCartera\nCartera de valores\nArchivos de carteras (*.prf)\n.prf\n"
                              "Orvantis.DocumentoCartera\nCartera de valores en Orvantis"},
      {IDR_PLANTILLA_NOTICIAS, "\nNoticias\nNoticias\nArchivos de noticias (*.not)\n.not\n"
                               "Orvantis.DocumentoNoticias\nNoticias de Orvantis"},
      {IDR_PLANTILLA_VBA, "\nVba\nVba\nProyecto Vba\n.vba\nOrvantis.DocumentoVba\nDocumento de Vba en Orvantis"},
      {IDR_PLANTILLA_CHAT, "\nChat\nChat\nChat\n.irc\nOrvantis.DocumentoChat\nDocumento chat en Orvantis"},
      {IDR_PLANTILLA_TABLA, "\nTabla\nTabla\nTabla de simbolos\n.fgt\nOrvantis.DocumentoTabla\n"
                            "Tabla de valores en Orvantis"},
      {IDR_PLANTILLA_WORKSPACE, "\nEspacio de trabajo\nEspacio de trabajo\nEspacios de trabajo (*.fgw)\n.fgw\n"
                                "Orvantis.DocumentoWorkspace\nEspacio de trabajo de Orvantis"},
      {IDR_PLANTILLA_INFORMACION, "\nKovInformaciona\nKovInformacion\nKovInformacion\n.kov\n"
                                  "Orvantis.DocumentoInformacion\nKovInformacion"},
      {IDR_PLANTILLA_PLANTILLA, "\nPlantilla\nPlantilla gráfica\nArchivos de plantilla (*.lpl)\n.lpl\n"
                                "Orvantis.DocumentoPlantilla\nDocumento plantilla de Orvantis"},
      {IDR_PLANTILLA_EXPLORER, "\nExplorer\nExplorer tabular\nArchivos de explorer (*.plo)\n.plo\n"
                               "Orvantis.DocumentoExplorer\nDocumento explorer de Orvantis"},
      {IDR_PLANTILLA_NAVEGADOR, "\nNavegador\nNavegador\nArchivos de navegador (*.htm)\n.htm\n"
                                "Orvantis.DocumentoNavegador\nDocumento navegador de Orvantis"},
  });

  // IDR_MAINFRAME names a string, a menu, an accelerator table and an icon at once; each kind is
  // registered through its own call.
  t.AddMenu(IDR_MAINFRAME, BarraDeMenus(MenuArchivo(), MenuInformacion()));
  // With FVIRTKEY the key is a virtual-key code, which for a letter equals its capital, so the
  // letters must be written in upper case. The modifiers tell entries apart: Alt+G opens a chart
  // in a new window, while Ctrl+G inserts one into the sheet. The command field is a WORD, so an
  // id must fit in 16 bits. Ctrl+Alt+R runs a command that none of the menu lists above contains.
  t.AddAccelerators(IDR_MAINFRAME, {
                                       {FVIRTKEY | FALT, 'G', static_cast<WORD>(ID_NUEVO_GRAFICO)},
                                       {FVIRTKEY | FALT, 'T', static_cast<WORD>(ID_ABRIR_TABLA)},
                                       {FVIRTKEY | FALT, 'C', static_cast<WORD>(ID_ABRIR_CARTERA)},
                                       {FVIRTKEY | FALT, 'N', static_cast<WORD>(ID_ABRIR_NOTICIAS)},
                                       {FVIRTKEY | FALT, 'P', static_cast<WORD>(ID_POSICIONES)},
                                       {FVIRTKEY | FCONTROL, VK_F12, static_cast<WORD>(ID_PANTALLA_COMPLETA)},
                                       {FVIRTKEY | FCONTROL | FALT, 'R', static_cast<WORD>(ID_RESTAURAR_WORKSPACE)},
                                       {FVIRTKEY | FCONTROL, 'O', static_cast<WORD>(ID_FILE_OPEN)},
                                       // The chart sheet's insertions and the removal of its object.
                                       {FVIRTKEY | FALT, 'I', static_cast<WORD>(orv::vista::ID_INSERTAR_INDICADOR)},
                                       {FVIRTKEY | FALT, 'E', static_cast<WORD>(orv::vista::ID_INSERTAR_ESTUDIO)},
                                       {FVIRTKEY | FALT, 'S', static_cast<WORD>(orv::vista::ID_INSERTAR_SISTEMA)},
                                       {FVIRTKEY | FCONTROL, 'G', static_cast<WORD>(orv::vista::ID_INSERTAR_GRAFICO)},
                                       {FVIRTKEY | FCONTROL, 'T', static_cast<WORD>(orv::vista::ID_INSERTAR_TABLA)},
                                       {FVIRTKEY, VK_DELETE, static_cast<WORD>(ID_EDIT_CLEAR)},
                                       {FVIRTKEY, VK_F1, static_cast<WORD>(ID_AYUDA)},
                                   });
  // The chart window's menu (template 101): the main menu with the chart's own entries.
  std::vector<MenuItemTemplate> propios{Item::Popup("&Hojas", orv::ItemsMenuHojas())};
  // The chart view supplies these menus itself. They are appended after "&Hojas", and BarraDeMenus
  // keeps that order; their underlined letters must stay different from those of the shared
  // titles.
  const std::vector<MenuItemTemplate> hoja = orv::MenusGraficoVista();
  propios.insert(propios.end(), hoja.begin(), hoja.end());
  t.AddMenu(IDR_PLANTILLA_GRAFICO, BarraDeMenus(MenuArchivoGrafico(), MenuInformacion(), propios));
  // The news window's menu (template 106): the main menu with the window's close and save entries
  // and, among the news commands, its filters.
  std::vector<MenuItemTemplate> informacion = MenuInformacion();
  // Position 2 is right after the create and open entries and before their separator, so the
  // filters join that group. Only this local copy changes; the main and chart menus, built from
  // their own calls, do not get the entry.
  informacion.insert(informacion.begin() + 2, Item::Item(ID_FILTROS_NOTICIAS, "Configurar filtros de noticias..."));
  t.AddMenu(IDR_PLANTILLA_NOTICIAS, MenuDocumentoGuardable(std::move(informacion)));
  // The menu text only displays Ctrl+S; this entry makes the key run the save command in the news
  // window.
  t.AddAccelerators(IDR_PLANTILLA_NOTICIAS, {{FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(ID_FILE_SAVE)}});
  // The portfolio window's menu (template 105): the main menu with the window's close and save
  // entries, and Ctrl+S.
  t.AddMenu(IDR_PLANTILLA_CARTERA, MenuDocumentoGuardable(MenuInformacion()));
  t.AddAccelerators(IDR_PLANTILLA_CARTERA, {{FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(ID_FILE_SAVE)}});
  // Alt+G and Ctrl+O repeat entries of the main table with the same commands, so a change to
  // either key has to be made in both tables. Ctrl+S and Ctrl+P match the labels in
  // MenuArchivoGrafico.
  t.AddAccelerators(IDR_PLANTILLA_GRAFICO, {
                                               {FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(ID_FILE_SAVE)},
                                               {FVIRTKEY | FCONTROL, 'P', static_cast<WORD>(ID_FILE_PRINT)},
                                               {FVIRTKEY | FALT, 'G', static_cast<WORD>(ID_NUEVO_GRAFICO)},
                                               {FVIRTKEY | FCONTROL, 'O', static_cast<WORD>(ID_FILE_OPEN)},
                                           });
  // The template holds a single popup, and the two commands of the context menu are its entries.
  t.AddMenu(IDR_MENU_FLOTANTE, {{Item::Popup("Menú flotante", {Item::Item(ID_PANTALLA_COMPLETA, "Ver pantalla completa"),
                                                               Item::Item(ID_MENU_FLOTANTE, "Ocultar menú flotante")})}});
  t.AddIcon(IDR_MAINFRAME, Icono);

  // One row per figure: its three bitmap ids and the size they share. Caption buttons are 15 wide
  // by 10 high and arrows 10 wide by 15 high, which leaves room for the arrow's nine rows.
  struct Grupo {
    Figura figura;
    UINT ids[3];  // normal, highlighted, pressed
    int ancho, alto;
  };
  const Grupo grupos[] = {
      {Figura::Cerrar, {IDB_CERRAR, IDB_CERRAR_RESALTADO, IDB_CERRAR_PULSADO}, 15, 10},
      {Figura::Minimizar, {IDB_MINIMIZAR, IDB_MINIMIZAR_RESALTADO, IDB_MINIMIZAR_PULSADO}, 15, 10},
      {Figura::Maximizar, {IDB_MAXIMIZAR, IDB_MAXIMIZAR_RESALTADO, IDB_MAXIMIZAR_PULSADO}, 15, 10},
      {Figura::Restaurar, {IDB_RESTAURAR, IDB_RESTAURAR_RESALTADO, IDB_RESTAURAR_PULSADO}, 15, 10},
      {Figura::Derecha, {IDB_FLECHA_DERECHA, IDB_FLECHA_DERECHA_RESALTADO, IDB_FLECHA_DERECHA_PULSADO}, 10, 15},
      {Figura::Izquierda, {IDB_FLECHA_IZQUIERDA, IDB_FLECHA_IZQUIERDA_RESALTADO, IDB_FLECHA_IZQUIERDA_PULSADO}, 10, 15},
  };
  // The order must match the ids in Grupo, because the loop below uses one index for both.
  // Swapping two states here would register, for example, the pressed picture under the
  // highlighted id.
  const Estado estados[] = {Estado::Normal, Estado::Resaltado, Estado::Pulsado};
  for (const Grupo& g : grupos) {
    // Registers a drawing function for each id, 18 in all from six figures in three states. Each
    // function carries its own copy of figure and state, so the local tables may disappear when
    // this registration ends.
    for (int i = 0; i < 3; ++i) t.AddBitmap(g.ids[i], g.ancho, g.alto, Boton(g.figura, estados[i]));
  }
});

}  // namespace
