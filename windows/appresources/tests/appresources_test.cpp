// The application resource library's texts, found by id along the resource chain.
#include "appresources/appresources.h"

#include "base/strtable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace orv::appresources;

TEST(AppResources, TheSharedTextsAreFoundAlongTheChainAndInTheLibrary) {
  // Loading the library has already registered the texts, so this is a repeated registration,
  // which the last check relies on.
  Registrar();
  // The entries with an offset check that the weekdays and the order labels keep consecutive ids.
  const struct {
    UINT id;
    const char* texto;
  } casos[] = {{IDS_TODOS_LOS_TIPOS, "Todos Los Tipos de Valores"},
               {IDS_ORDEN_TR, "TR"},
               {IDS_ORDEN_NTR, "NTR"},
               {IDS_APERTURA, "Apertura"},
               {IDS_LUNES + 2, "Miércoles"},
               {IDS_CIERRE, "Cierre"},
               {IDS_ORDEN_COMPRA + 3, "L Baja"},
               {10502, "Muestra las propiedades de la ventana"},
               {10908, "Añadir Fila"},
               {10939, "Código Raíz"},
               {IDS_TIPO_EJERCICIO_OPCIONES, "Ejercicio Opciones (E)"},
               {IDS_TIPO_FUTURO, "Futuro (F)"},
               {IDS_TIPO_INDICES, "Indices (I)"},
               {IDS_TIPO_VALOR, "Valor (V)"},
               {IDS_TIPO_DIVISAS, "Divisas (D)"},
               {IDS_TIPO_FONDOS, "Fondos (U)"}};
  for (const auto& c : casos) {
    CString texto;
    // Two lookups for each id: this one goes along the whole chain, where another library could
    // answer first, while FindStringIn asks this library's table alone.
    EXPECT_TRUE(AfxLoadString(c.id, texto)) << c.id;
    EXPECT_EQ(texto, c.texto);
    std::string propio;
    EXPECT_TRUE(orv::FindStringIn(kBibliotecaRecursos, c.id, propio));
    EXPECT_EQ(propio, c.texto);
  }
  // Registering twice must leave the library's name in the chain once, not twice.
  const auto cadena = orv::StringTableChain();
  EXPECT_EQ(std::count(cadena.begin(), cadena.end(), std::string(kBibliotecaRecursos)), 1);
}

}  // namespace
