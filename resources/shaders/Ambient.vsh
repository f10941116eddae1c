; Ambient pass, vertex part.
; In:  v0 position, v5 diffuse colour, v7 texture set 0, v8 texture set 1.
;      c16-c19 world * view * projection, transposed.
vs.1.1
m4x4 oPos, v0, c16          ; clip-space position
mov oT0.xy, v7              ; colour map coordinates
mov oT1.xy, v8              ; second set, passed through
mov oD0, v5                 ; vertex colour
