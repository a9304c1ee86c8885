#include "install/install_place.h"

#include <gtest/gtest.h>

namespace korvane::install {
namespace {

TEST(InstallPlace, EachKindOfFileGoesWhereTheGameLooks) {
  const struct {
    const char* member;
    bool umod;
    const char* folder;  // empty: not installed
    const char* name;
  } cases[] = {
      {"Pack/DM-Foo.ut2", false, "Maps", "DM-Foo.ut2"},
      {"Pack/Tex.UTX", false, "Textures", "Tex.UTX"},
      {"a/b/Mesh.usx", false, "StaticMeshes", "Mesh.usx"},
      {"Snd.uax", false, "Sounds", "Snd.uax"},
      {"Anim.ukx", false, "Animations", "Anim.ukx"},
      {"Code.u", false, "System", "Code.u"},
      {"Code.int", false, "System", "Code.int"},
      {"Code.ucl", false, "System", "Code.ucl"},
      {"Song.ogg", false, "Music", "Song.ogg"},
      {"Notes.htm", false, "Help", "Notes.htm"},
      {"README", false, "Help", "README"},
      {"readme.1st", false, "Help", "readme.1st"},
      {"shot.jpg", false, "", "shot.jpg"},
      {"Setup.bat", false, "", "Setup.bat"},
      // A zip's own folder names do not count, even a known one: only a UMOD places by them.
      {"System/Settings.ini", false, "", "Settings.ini"},
      {"Textures/readme.txt", false, "Help", "readme.txt"},
      // A nested archive's member is placed by its own name.
      {"Inner.zip//Maps/DM-In.ut2", false, "Maps", "DM-In.ut2"},
      // A UMOD: its top folder decides, letter case as the game spells it.
      {"system/Settings.ini", true, "System", "Settings.ini"},
      {"Textures/Notes.txt", true, "Textures", "Notes.txt"},
      {"Maps/DM-U.ut2", true, "Maps", "DM-U.ut2"},
      {"Other/DM-U.ut2", true, "Maps", "DM-U.ut2"},
      {"System/Setup.exe", true, "", "Setup.exe"},
      {"System/Manifest.ini", true, "", "Manifest.ini"},
      {"System/Manifest.int", true, "", "Manifest.int"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    const Place place = PlaceFor(c.member, c.umod);
    EXPECT_EQ(place.folder, c.folder);
    EXPECT_EQ(place.name, c.name);
  }
}

TEST(InstallPlace, OnlyPlainNamesAreSafe) {
  for (const char* name : {"DM-Foo.ut2", "a b.utx", "Ünï.u"}) EXPECT_TRUE(IsSafeFileName(name));
  for (const std::string& name :
       {std::string(), std::string("."), std::string(".."), std::string(".hidden.ut2"),
        std::string("a/b.ut2"), std::string("a\\b.ut2"), std::string("a\nb.ut2"),
        std::string("a\0b", 3), std::string(256, 'x')}) {
    EXPECT_FALSE(IsSafeFileName(name)) << name;
  }
}

}  // namespace
}  // namespace korvane::install
