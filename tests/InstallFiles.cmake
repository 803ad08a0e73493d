# The files an install holds, below its prefix; besides them only the
# manual's pictures.
set(app org.kronvel.Kronvel)
set(expected
  bin/kronvel bin/kronvel-maptool bin/kronvel-mapserver bin/kronvel-demogame
  share/kronvel/Lang/Russian.lng share/kronvel/Lang/English.lng share/kronvel/mobs.txt
  share/kronvel/help/index.html
  share/kronvel/help/en/index.html
  share/applications/${app}.desktop share/metainfo/${app}.metainfo.xml
  share/icons/hicolor/scalable/apps/${app}.svg
  lib/systemd/system/kronvel-mapserver.service
  share/doc/kronvel/copyright share/doc/kronvel/changelog.Debian.gz)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${app}.png)
endforeach()
set(KRONVEL_MANUAL_PICTURES "^share/kronvel/help/[^/]+\\.png$")
