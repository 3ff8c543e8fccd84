# Cursors in a GNU make build. Include this file, then name each cursor:
#
#   include /usr/local/share/kavro/kavro.mk
#   $(eval $(call kavro_cursor,arrow,cursors/arrow.cur))
#   $(eval $(call kavro_cursor,hand,cursors/hand.txt))
#   $(eval $(call kavro_cursor,odd,cursors/odd.cur,4 9))
#   game: game.o arrow.o hand.o odd.o
#   game.o: arrow.h hand.h odd.h
#
# kavro_cursor,NAME,SOURCE[,X Y] makes NAME.c, the array NAME, and NAME.h,
# which declares it and defines NAME_hot_x and NAME_hot_y, in the folder make
# runs in; kavro itself runs in the folder kavro-NAME beside them. A SOURCE
# ending in .txt is a picture, made into a cursor file first. The build
# stops unless kavro-picture takes the file for a cursor file, which gives
# the hot spot, or the third argument gives it (the file's header is then
# not read), and unless kavro prints "Done!". NAME.h is written only when its
# text changes, so a new hot spot remakes what includes it, and only that.
# Paths must not hold blanks, ':' or '#', which make cannot take in a rule.
#
# The programs are the ones installed beside this file, unless set before:
#   KAVRO, KAVRO_CURSOR, KAVRO_PICTURE   the three programs
#   KAVRO_STEP                           kavro-step.sh, which runs them

kavro_mk := $(lastword $(MAKEFILE_LIST))
kavro_mk_dir := $(patsubst %/,%,$(dir $(kavro_mk)))
kavro_bin := $(kavro_mk_dir)/../../bin
KAVRO ?= $(kavro_bin)/kavro
KAVRO_CURSOR ?= $(kavro_bin)/kavro-cursor
KAVRO_PICTURE ?= $(kavro_bin)/kavro-picture
KAVRO_STEP ?= $(kavro_mk_dir)/kavro-step.sh

# A program given by path is a file to watch; one found on PATH is not.
kavro_file = $(if $(findstring /,$1),$1)

# $1 as one word of the shell, a ' in it too.
kavro_quote = '$(subst ','\'',$1)'

# The conversion of cursor $1 from $2, with the hot spot $3 if given.
kavro_step = sh $(call kavro_quote,$(KAVRO_STEP)) -c '$1.c' \
  $(if $3,--hot-spot $3) $(call kavro_quote,$(KAVRO)) \
  $(call kavro_quote,$(KAVRO_CURSOR)) $(call kavro_quote,$(KAVRO_PICTURE)) \
  $(call kavro_quote,$2) 'kavro-$1' '$1.h' '$1'

# The step writes NAME.c and NAME.h only when their text changes, so its own
# target is a file it always touches; make looks at the two again after
# their empty recipe. Its rules leave make's default goal as it was.
define kavro_cursor
kavro_goal := $$(.DEFAULT_GOAL)
kavro-$1/made: $2 $(call kavro_file,$(KAVRO)) $(call kavro_file,$(KAVRO_STEP)) \
  $(if $(filter %.txt,$2),$(call kavro_file,$(KAVRO_CURSOR))) \
  $(if $3,,$(call kavro_file,$(KAVRO_PICTURE)))
	$(call kavro_step,$1,$2,$3) && touch '$$@'
$1.c $1.h: kavro-$1/made ;
.DEFAULT_GOAL := $$(kavro_goal)
endef
