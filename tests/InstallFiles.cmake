# The files an install holds, below its prefix, by the package that holds
# them; besides them only the manual's pictures (in kronvel).
set(app org.kronvel.kronvel)
set(expected_kronvel
  bin/kronvel bin/kronvel-demogame
  share/kronvel/Lang/Russian.lng share/kronvel/Lang/English.lng share/kronvel/mobs.txt
  share/kronvel/help/index.html
  share/kronvel/help/en/index.html
  share/applications/${app}.desktop share/metainfo/${app}.metainfo.xml
  share/mime/packages/kronvel.xml
  share/icons/hicolor/scalable/apps/${app}.svg
  share/icons/hicolor/scalable/mimetypes/application-x-kronvel-map.svg
  share/icons/hicolor/scalable/mimetypes/application-x-kronvel-merge.svg
  share/man/man1/kronvel.1.gz share/man/man1/kronvel-demogame.1.gz
  share/lintian/overrides/kronvel)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected_kronvel share/icons/hicolor/${size}x${size}/apps/${app}.png)
endforeach()
set(expected_kronvel-mapserver
  bin/kronvel-mapserver lib/systemd/system/kronvel-mapserver.service
  share/man/man1/kronvel-mapserver.1.gz share/lintian/overrides/kronvel-mapserver)
set(expected_kronvel-tools bin/kronvel-maptool libexec/kronvel/kronvel-maptool-qt
  share/man/man1/kronvel-maptool.1.gz)
set(expected)
foreach(package kronvel kronvel-mapserver kronvel-tools)
  list(APPEND expected_${package} share/doc/${package}/copyright share/doc/${package}/changelog.gz)
  list(APPEND expected ${expected_${package}})
endforeach()
set(KRONVEL_MANUAL_PICTURES "^share/kronvel/help/[^/]+\\.png$")
