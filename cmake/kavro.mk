# Cursors in a GNU make build (GNU make 4.2 or later, for $(file <)).
# Include this file, then name each cursor:
#
#   include /usr/local/share/kavro/kavro.mk
#   $(eval $(call kavro_cursor,arrow,cursors/arrow.cur))
#   $(eval $(call kavro_cursor,hand,cursors/hand.txt))
#   $(eval $(call kavro_cursor,odd,cursors/odd.cur,4 9))
#   $(eval $(call kavro_cursor,pointer,cursors/hand.txt,,sdl))
#   $(eval $(call kavro_cursor,star,cursors/star.xbm,8 8,x11,mask=cursors/star-mask.xbm inverted=white const))
#   $(eval $(call kavro_cursor,theme,cursors/left_ptr,,glfw,size=32))
#   game: game.o arrow.o hand.o odd.o pointer.o star.o theme.o
#   game.o: arrow.h hand.h odd.h pointer.h star.h theme.h
#
# kavro_cursor,NAME,SOURCE[,X Y[,FORM[,OPTIONS]]] runs kavro-embed, which
# makes NAME.c, the array NAME, and NAME.h, which declares it and defines
# NAME_hot_x and NAME_hot_y, in the folder make runs in. SOURCE is a cursor
# file or a picture; X Y is the hot spot of a file whose header holds
# something else (empty for none); FORM, the fourth argument, is
# kavro-embed's --for: the cursor call whose form NAME.c and NAME.h hold,
# one of kavro_forms (below), checked as make reads the call. OPTIONS, the
# fifth, are words of kavro-embed's other options: size=N (--size, the
# nominal size of the image to take from an Xcursor file that holds
# several), mask=FILE (--mask, an X bitmap's mask, a prerequisite as
# SOURCE is), inverted=black or inverted=white (--inverted) and const
# (--const).
# kavro-embed checks the name, the file and the hot spot, writes each file
# only when its text changes (so a new hot spot remakes what includes the
# header, and only that), and refuses a NAME.c or NAME.h of the user's own.
# Its own target, NAME.kavro-made, is touched after every run that succeeds.
# NAME.kavro-command holds the command of the last run, so that a changed
# argument or program converts again, as does a deleted NAME.c or NAME.h.
# A path that make cannot take in a rule is refused, saying why.
#
# The program is the one installed beside this file, unless set before:
#   KAVRO_EMBED   kavro-embed (a name without a '/' is looked for on PATH)

kavro_mk := $(lastword $(MAKEFILE_LIST))
KAVRO_EMBED ?= $(patsubst %/,%,$(dir $(kavro_mk)))/../../bin/kavro-embed

# The forms kavro-embed writes, the words of its --for, and the same as a
# sentence lists them: kavro's build fills them in from the table that
# kavro-embed is built with (forms.def) as it installs this file.
kavro_forms := @KAVRO_FORM_LIST@
kavro_form_words := @KAVRO_FORM_WORDS@

# A program given by path is a file to watch; one found on PATH is not.
kavro_file = $(if $(findstring /,$1),$1)

# $1 as one word of the shell, a ' in it too.
kavro_quote = '$(subst ','\'',$1)'

kavro_hash := \#
# Stops unless $2, the $1 of a cursor, can stand in a rule as one file: each
# call of kavro_refuse names characters and what make takes them for.
kavro_refuse = $(foreach c,$4,$(if $(findstring $c,$2),$(error kavro_cursor: \
  the $1 '$2' holds '$c', which make takes for $3 in a rule; give a $1 \
  without it)))
kavro_check = $(if $2,,$(error kavro_cursor: the $1 is empty))$(if \
  $(filter-out 1,$(words $2)),$(error kavro_cursor: the $1 '$2' holds a \
  blank, at which make splits a rule's files; give a $1 without it))$(strip \
  $(call kavro_refuse,$1,$2,the end of its targets,:)\
  $(call kavro_refuse,$1,$2,the start of its recipe,;)\
  $(call kavro_refuse,$1,$2,a variable's assignment,=)\
  $(call kavro_refuse,$1,$2,a comment,$(kavro_hash))\
  $(call kavro_refuse,$1,$2,a pattern,%)\
  $(call kavro_refuse,$1,$2,a wildcard,* ? [)\
  $(call kavro_refuse,$1,$2,a variable,$$)\
  $(call kavro_refuse,$1,$2,an escape,\))

# Stops unless $2, the FORM of cursor $1, is empty or a word of
# kavro_forms; the forms are the filter's patterns, so that a '%' in $2
# matches nothing. This file as kavro's source holds no forms yet.
kavro_check_form = $(if $(strip $2),$(if $(findstring @,$(kavro_forms)),$(error \
  kavro_cursor: $(kavro_mk) is kavro.mk as kavro's source holds it, without \
  the forms; include the one that kavro installs),$(if $(and $(filter \
  1,$(words $2)),$(filter $(kavro_forms),$2)),,$(error kavro_cursor: FORM \
  takes $(kavro_form_words), not '$(strip $2)' (for $1)))))

# The words of OPTIONS $1 as kavro-embed's options, each checked.
kavro_options = $(foreach w,$1,$(if $(filter mask=%,$w),$(call \
  kavro_check,mask,$(patsubst mask=%,%,$w)) --mask $(call kavro_quote,$(patsubst \
  mask=%,%,$w)),$(if $(filter inverted=%,$w), --inverted $(call \
  kavro_quote,$(patsubst inverted=%,%,$w)),$(if $(filter size=%,$w), --size \
  $(call kavro_quote,$(patsubst size=%,%,$w)),$(if \
  $(filter const,$w), --const,$(error kavro_cursor: unknown option '$w'; the \
  options are size=N, mask=FILE, inverted=black or inverted=white, and \
  const))))))

# The command that converts cursor $1 from $2, with the hot spot $3, the
# form $4 and the options $5.
kavro_command = $(call kavro_quote,$(KAVRO_EMBED))$(if $(strip $3), --hot-spot \
  $(foreach w,$3,$(call kavro_quote,$w)))$(if $(strip $4), --for $(call \
  kavro_quote,$(strip $4)))$(call kavro_options,$5) -- $(call kavro_quote,$1) \
  $(call kavro_quote,$2)

# kavro-embed writes NAME.c and NAME.h only when their text changes, so its
# rule's target is a stamp touched after each run; make looks at the two
# again after their empty recipe. Make's settings-file idiom tracks the
# command: NAME.kavro-command, rewritten as make reads this file when it
# holds another, is a prerequisite of the stamp. The stamp alone would hide
# a deleted output, so an output missing then makes the stamp depend on
# kavro-missing-output, a phony target, which is always out of date (with no
# recipe, so that each cursor's rule for it adds to one). Its rules leave
# make's default goal as it was.
define kavro_cursor
$(call kavro_check,name,$1)$(call kavro_check,source,$2)$(call kavro_check_form,$1,$4)
kavro_goal := $$(.DEFAULT_GOAL)
kavro_command_$1 := $(call kavro_command,$1,$2,$3,$4,$5)
ifneq ($$(file <$1.kavro-command),$$(kavro_command_$1))
$$(file >$1.kavro-command,$$(kavro_command_$1))
endif
$1.kavro-made: $2 $(patsubst mask=%,%,$(filter mask=%,$5)) $(call \
  kavro_file,$(KAVRO_EMBED)) $1.kavro-command $$(if $$(filter-out $$(wildcard \
  $1.c $1.h),$1.c $1.h),kavro-missing-output)
	$$(kavro_command_$1) && touch '$$@'
$1.c $1.h: $1.kavro-made ;
.PHONY: kavro-missing-output
kavro-missing-output:
.DEFAULT_GOAL := $$(kavro_goal)
endef
