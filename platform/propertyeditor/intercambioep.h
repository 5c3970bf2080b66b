// Exchange helpers of the property editor's pages and dialogs (in the manner of ddx.h): numbers
// with the row's limits and decimals, lists of (value, text) options in drop-down lists, and the
// colour dialog.
#pragma once

#include "base/cstring.h"
#include "propertyeditor/atributo.h"
#include "ui/dialogs/ddx.h"
#include "ui/core/resources.h"

#include <utility>
#include <vector>

using OpcionesEP = std::vector<std::pair<int, CString>>;

// A number with `decimales` decimals (0..10), '.' as the decimal mark.
CString TextoDecimal(double valor, int decimales);

// A whole text that is a finite number ('.' or ',' as the decimal mark).
bool LeerNumero(CString texto, double& valor);

// A whole number; limited to [nMinimo, nMaximo] when nMinimo <= nMaximo (the platform's
// messages when it is no whole number or lies outside).
void DDX_Entero(CDataExchange* pDX, int nIDC, int& valor, int nMinimo, int nMaximo);

// The number of a number descriptor, shown with its decimals. Taken back (',' is read as '.'),
// it must lie within the descriptor's limits; it is rounded to the decimals and, with bFloat,
// kept as the nearest single-precision number.
void DDX_Decimal(CDataExchange* pDX, int nIDC, st_DescNumero& numero, bool bFloat = false);

// A check box for an int that is 0 (clear) or not (checked); taken back as 0 or 1.
void DDX_Marca(CDataExchange* pDX, int nIDC, int& valor);

// The arrows of a number box at `edit` (dialog units), on its right edge, and their range: the
// limits when nMinimo <= nMaximo, every int otherwise.
orv::DialogItemTemplate FlechasDe(const CRect& edit, UINT nIdFlechas);
void LimitarFlechas(CWnd& padre, UINT nIdFlechas, int nMinimo, int nMaximo);

// Fills a drop-down list with the options (each item's data is its value). A value that no
// option has is added as an item of its own, so it stays as it is unless the user changes it.
void LlenarOpciones(CWnd& combo, const OpcionesEP& opciones, int valorActual);
// The value of the chosen item (kept when none is chosen).
void DDX_Opcion(CDataExchange* pDX, int nIDC, int& valor);
// The items of a list as options.
OpcionesEP OpcionesDe(const st_ListaElementos& lista);
OpcionesEP OpcionesDe(const st_ListaOpciones& lista);

// Asks for a colour (CC_FULLOPEN, starting at `color`); TRUE and the colour when the user chose one.
BOOL ElegirColor(CWnd* pPadre, COLORREF& color);
